"""Firmware volumes, their files and the files' sections, as the PI specification lays them out."""

import struct
import uuid
from enum import IntEnum
from typing import Iterator, NamedTuple

ERASED = b"\xff"
FILE_ALIGNMENT = 8
SECTION_ALIGNMENT = 4
SECTION_HEADER_SIZE = 4

# Name, header checksum, body checksum, type, attributes, size, state.
_FILE_HEADER = struct.Struct("<16sBBBB3sB")
_NO_BODY_CHECKSUM = 0xAA
_STATE_VALID = 0xF8
# Length, signature, attributes and header length of a volume.
_VOLUME_HEADER = struct.Struct("<32xQ4sIH")


class FileType(IntEnum):
    FREEFORM = 0x02
    DRIVER = 0x07
    APPLICATION = 0x09
    VOLUME_IMAGE = 0x0B


class SectionType(IntEnum):
    GUID_DEFINED = 0x02
    PE32 = 0x10
    DEPENDENCY = 0x13
    NAME = 0x15
    VOLUME_IMAGE = 0x17
    FREEFORM = 0x18
    RAW = 0x19


class VolumeFull(Exception):
    pass


def align(size, boundary):
    return -(-size // boundary) * boundary


def _join(parts, boundary, filler):
    joined = bytearray()
    for part in parts:
        joined += filler * (-len(joined) % boundary) + part
    return bytes(joined)


class Section(NamedTuple):
    type: int
    body: bytes

    def pack(self):
        return (SECTION_HEADER_SIZE + len(self.body)).to_bytes(3, "little") + bytes([self.type]) + self.body


def pack_sections(sections):
    return _join((section.pack() for section in sections), SECTION_ALIGNMENT, b"\0")


def parse_sections(data) -> Iterator[Section]:
    offset = 0
    while offset + SECTION_HEADER_SIZE <= len(data):
        size = int.from_bytes(data[offset:offset + 3], "little")
        if not SECTION_HEADER_SIZE <= size <= len(data) - offset:
            raise ValueError(f"damaged section at {offset:#x}")
        yield Section(data[offset + 3], data[offset + SECTION_HEADER_SIZE:offset + size])
        offset = align(offset + size, SECTION_ALIGNMENT)


class File(NamedTuple):
    """A firmware file, header included."""

    data: bytes

    @staticmethod
    def make(guid, file_type, sections):
        body = pack_sections(sections)
        size = (_FILE_HEADER.size + len(body)).to_bytes(3, "little")
        checksum = -sum(_FILE_HEADER.pack(guid.bytes_le, 0, 0, file_type, 0, size, 0)) & 0xFF
        header = _FILE_HEADER.pack(guid.bytes_le, checksum, _NO_BODY_CHECKSUM, file_type, 0, size, _STATE_VALID)
        return File(header + body)

    @property
    def guid(self):
        return uuid.UUID(bytes_le=self.data[:16])

    @property
    def type(self):
        return _FILE_HEADER.unpack_from(self.data)[3]

    @property
    def sections(self):
        return list(parse_sections(self.data[_FILE_HEADER.size:]))

    @property
    def name(self):
        """The name that the file gives itself, if it is of a kind that has one."""
        if self.type in (FileType.FREEFORM, FileType.DRIVER, FileType.APPLICATION):
            for section in self.sections:
                if section.type == SectionType.NAME:
                    return section.body.decode("utf-16-le").rstrip("\0")
        return None


class Volume:
    """The volume that `data` starts with. Its files may be changed; its size stays."""

    def __init__(self, data):
        self.size, signature, _, header_size = _VOLUME_HEADER.unpack_from(data)
        if signature != b"_FVH":
            raise ValueError("not a firmware volume")
        self.header = data[:header_size]
        self.files = []
        offset = align(header_size, FILE_ALIGNMENT)
        while offset + _FILE_HEADER.size <= self.size and data[offset:offset + _FILE_HEADER.size].strip(ERASED):
            size = int.from_bytes(_FILE_HEADER.unpack_from(data, offset)[5], "little")
            if size < _FILE_HEADER.size:
                raise ValueError(f"damaged file at {offset:#x}")
            self.files.append(File(data[offset:offset + size]))
            offset = align(offset + size, FILE_ALIGNMENT)

    def _contents(self):
        return _join([self.header, *(file.data for file in self.files)], FILE_ALIGNMENT, ERASED)

    @property
    def used(self):
        return len(self._contents())

    def pack(self):
        contents = self._contents()
        if len(contents) > self.size:
            raise VolumeFull(f"{len(contents):,} bytes do not fit into a volume of {self.size:,}")
        return contents.ljust(self.size, ERASED)
