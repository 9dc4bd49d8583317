"""Reads the C++ structs, enums and constants that a description refers to.

Only plain packed data is understood. The generated source asserts every offset that is used, so the C++ compiler has
the last word on the layout.
"""

import re
from dataclasses import dataclass, field

_SCALARS = {"bool": 1, "char": 1, "char16_t": 2, "size_t": 8} | {
    f"{sign}int{bits}_t": bits // 8 for sign in ("", "u") for bits in (8, 16, 32, 64)}

_NUMBER = r"0x[0-9A-Fa-f]+|\d+"
_DEFINITION = re.compile(r"\b(?:enum class (?P<enum>\w+) *: *(?P<base>\w+)|struct (?P<struct>\w+))\s*\{")
_CONSTANT = re.compile(
    rf'constexpr [\w:]+ (?P<name>\w+)(?:\[\])? =\s+(?:"(?P<guid>[-\w]+)"_guid|u"(?P<text>\w*)"|(?P<value>\w+));')
_MEMBER = re.compile(r"(?P<type>\w+) (?P<name>\w+)(?P<dimensions>(?:\[\w+\])*)")


@dataclass
class Type:
    name: str
    size: int
    members: dict = field(default_factory=dict)  # Name to (offset, type).
    element: "Type | None" = None

    @property
    def count(self):
        return self.size // self.element.size

    def scalars(self, path="", offset=0):
        """Every number in this type, as (path, offset, type)."""
        if self.element:
            for index in range(self.count):
                yield from self.element.scalars(f"{path}[{index}]", offset + index * self.element.size)
        elif self.members:
            for name, (member_offset, member) in self.members.items():
                yield from member.scalars(f"{path}.{name}", offset + member_offset)
        else:
            yield path, offset, self


def _block(source, start):
    """The text from `start` up to the brace that closes the one before it."""
    depth = 1
    for position in range(start, len(source)):
        depth += {"{": 1, "}": -1}.get(source[position], 0)
        if depth == 0:
            return source[start:position]
    raise ValueError("a brace is not closed")


class Declarations:
    def __init__(self):
        self.types = {name: Type(name, size) for name, size in _SCALARS.items()}
        self.constants = {"false": 0, "true": 1}  # Numbers are int, GUIDs and names are str.

    def read(self, source):
        source = re.sub(r"//.*", "", source)
        position = 0
        while match := _DEFINITION.search(source, position):
            self._read_constants(source[position:match.start()], "")
            body = _block(source, match.end())
            if match["enum"]:
                self._read_enum(match["enum"], match["base"], body)
            else:
                self._read_struct(match["struct"], body)
            position = match.end() + len(body)
        self._read_constants(source[position:], "")

    def resolve(self, root, path):
        """The offset and type of a path such as `.fans[1].preset` in the type `root`."""
        offset, current = 0, root
        for member, index in re.findall(r"\.(\w+)|\[(\d+)\]", path):
            if member in current.members:
                step, current = current.members[member]
            elif index and current.element and int(index) < current.count:
                step, current = int(index) * current.element.size, current.element
            else:
                raise ValueError(f"{current.name} has no {member or f'element {index}'}")
            offset += step
        return offset, current

    def _value(self, word):
        return int(word, 0) if re.fullmatch(_NUMBER, word) else self.constants.get(word)

    def _read_constants(self, source, prefix):
        for match in _CONSTANT.finditer(source):
            value = self._value(match["value"]) if match["value"] else (match["guid"] or "").upper() or match["text"]
            self.constants[prefix + match["name"]] = value

    def _read_enum(self, name, base, body):
        self.types[name] = Type(name, self.types[base].size)
        value = 0
        for enumerator, given in re.findall(r"(\w+)(?:\s*=\s*(\w+))?", body):
            value = self._value(given) if given else value
            self.constants[f"{name}::{enumerator}"] = value
            value += 1

    def _read_struct(self, name, body):
        self._read_constants(body, f"{name}::")
        result = Type(name, 0)
        for declaration in filter(None, map(str.strip, body.split(";"))):
            if declaration.startswith("static "):
                continue
            match = _MEMBER.fullmatch(declaration)
            if not match or match["type"] not in self.types:
                return  # Not plain data, so not for a description to use.
            member = self.types[match["type"]]
            for dimension in reversed(re.findall(r"\w+", match["dimensions"])):
                member = Type(f"{member.name}[]", member.size * self._value(dimension), element=member)
            result.members[match["name"]] = (result.size, member)
            result.size += member.size
        self.types[name] = result
