"""What the string and formset compilers share: the languages, quoted texts, and the HII package formats."""

import re
import struct
import uuid
from pathlib import Path

BASE_LANGUAGE = "en-US"
LANGUAGES = (BASE_LANGUAGE, "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR")

# By convention the first string of a package is the name of its language.
LANGUAGE_NAME_ID = 1

PACKAGE_FORMS = 0x02
PACKAGE_STRINGS = 0x04
PACKAGE_END = 0xDF

_BLOCK_END = 0x00
_BLOCK_STRING = 0x14
_BLOCK_SKIP = 0x21

QUOTED = r'"(?:[^"\\\n]|\\.)*"'
_ESCAPES = {"n": "\n", "r": "\r", "e": "\x1b", '"': '"', "\\": "\\"}
_PLACEHOLDER = re.compile(r"%%|%0?(?:\*|\d*)(?:l?[dixX]|[sSacgGr])|\x1b\[[\d;]*m")


class SourceError(Exception):
    """A fault in a source file, worded like a compiler's message."""

    def __init__(self, where, message):
        super().__init__(f"{where}: error: {message}")


def unquote(quoted, where):
    def resolve(match):
        if match[1] not in _ESCAPES:
            raise SourceError(where, f"unknown escape {match[0]}")
        return _ESCAPES[match[1]]

    text = re.sub(r"\\(.)", resolve, quoted[1:-1])
    if any(ord(character) > 0xFFFF for character in text):
        raise SourceError(where, "UEFI strings are UCS-2 and end at U+FFFF")
    return text


def quote(text):
    reverse = {character: "\\" + letter for letter, character in _ESCAPES.items()}
    return '"' + "".join(reverse.get(character, character) for character in text) + '"'


def check_placeholders(original, translation, where):
    """The formatter takes its arguments in order, so a translation must keep the placeholders in order too."""
    wanted, found = _PLACEHOLDER.findall(original), _PLACEHOLDER.findall(translation)
    if wanted != found:
        raise SourceError(where, f"placeholders {found} differ from {wanted} in {BASE_LANGUAGE}")


def guid(text):
    return uuid.UUID(text).bytes_le


def wide(text):
    return (text + "\0").encode("utf-16-le")


def package(kind, body):
    return struct.pack("<I", kind << 24 | len(body) + 4) + body


def string_package(language, texts):
    """`texts` maps string ids to texts; the ids in between are skipped."""
    blocks = bytearray()
    next_id = 1
    for string_id, text in sorted(texts.items()):
        if string_id > next_id:
            blocks += struct.pack("<BH", _BLOCK_SKIP, string_id - next_id)
        blocks += bytes([_BLOCK_STRING]) + wide(text)
        next_id = string_id + 1
    blocks.append(_BLOCK_END)

    tag = language.encode("ascii") + b"\0"
    fixed = struct.Struct("<II32xH")
    header_size = 4 + fixed.size + len(tag)
    return package(PACKAGE_STRINGS, fixed.pack(header_size, header_size, LANGUAGE_NAME_ID) + tag + blocks)


def package_list(list_guid, packages):
    body = b"".join(packages) + package(PACKAGE_END, b"")
    return guid(list_guid) + struct.pack("<I", 20 + len(body)) + body


def byte_array(name, data):
    """The C++ definition of an array that holds `data`."""
    rows = (",".join(map(str, data[start:start + 32])) for start in range(0, len(data), 32))
    return f"alignas(8) const uint8_t {name}[] = {{\n" + ",\n".join(rows) + "};\n"


def write_if_changed(path, content):
    """An untouched header spares everything that includes it a rebuild."""
    path = Path(path)
    data = content.encode() if isinstance(content, str) else content
    if not path.exists() or path.read_bytes() != data:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
