"""Builds the code flash: the base platform without its own boot manager and setup, and with our files."""

import argparse
import lzma
import struct
import sys
import uuid
from pathlib import Path

from tools.firmware_volume import (File, FileType, Section, SectionType, Volume, VolumeFull, pack_sections,
                                   parse_sections)

DROPPED_FROM_BASE = ("BdsDxe", "UiApp", "SetupBrowser", "DisplayEngine", "LogoDxe", "DriverHealthManagerDxe")
# These serve what the board does not have: a TPM, byte-code option ROMs, a host's shared folder, shell extensions.
UNUSED_IN_BASE = ("TcgDxe", "Tcg2Dxe", "Tcg2PlatformDxe", "Tcg2ConfigDxe", "EbcDxe", "VirtioFsDxe",
                  "tftpDynamicCommand", "httpDynamicCommand", "LinuxInitrdDynamicShellCommand")
# The setup starts the shell under another file name than the base has it.
BASE_SHELL, SHELL = uuid.UUID("7C04A583-9E3E-4F1C-AD65-E05268D0B4D1"), uuid.UUID("C57AD6B7-0515-40A8-9D21-551652854E37")

_LZMA_SECTION = uuid.UUID("EE4E5898-3914-4259-9D6E-DC7BD79403CF")
_GUID_DEFINED_HEADER_SIZE = 20
_LZMA_SIZE_FIELD = slice(5, 13)
# Several modules each carry a copy of the same libraries, so the dictionary spans the whole volume. The encoder's
# slowest search finds the longest matches: the stream is a few KiB shorter, in the same format, and decodes as fast.
_LZMA_TIGHT = {"id": lzma.FILTER_LZMA1, "preset": 9 | lzma.PRESET_EXTREME, "dict_size": 1 << 24, "lc": 4, "pb": 0}
_LZMA_QUICK = _LZMA_TIGHT | {"preset": 1}


def _compress(data, settings):
    stream = bytearray(lzma.compress(data, lzma.FORMAT_ALONE, filters=[settings]))
    stream[_LZMA_SIZE_FIELD] = struct.pack("<Q", len(data))  # The firmware's decoder wants the size up front.
    return bytes(stream)


class FlashImage:
    """A code flash, opened down to the volume of the DXE drivers.

    The flash starts with a volume whose one compressed section holds the PEI volume and the DXE volume.
    """

    def __init__(self, data):
        self.outer = Volume(data)
        self._rest = data[self.outer.size:]
        self._container = next(i for i, file in enumerate(self.outer.files) if file.type == FileType.VOLUME_IMAGE)
        compressed = self.outer.files[self._container].sections[0]
        self._header = compressed.body[:_GUID_DEFINED_HEADER_SIZE]
        if not self._header.startswith(_LZMA_SECTION.bytes_le):
            raise ValueError("the base firmware is not compressed with LZMA")
        stream = bytearray(compressed.body[_GUID_DEFINED_HEADER_SIZE:])
        size, = struct.unpack("<Q", stream[_LZMA_SIZE_FIELD])
        self._sections = list(parse_sections(lzma.LZMADecompressor(lzma.FORMAT_ALONE).decompress(stream, size)))
        self.drivers = Volume(self._sections[-1].body)

    def names(self):
        return {file.name for file in self.drivers.files} - {None}

    def remove(self, names):
        if missing := set(names) - self.names():
            raise ValueError(f"not in the image: {', '.join(sorted(missing))}")
        self.drivers.files = [file for file in self.drivers.files if file.name not in names]

    def add(self, file):
        if any(other.guid == file.guid for other in self.drivers.files):
            raise ValueError(f"two files have the GUID {file.guid}")
        self.drivers.files.append(file)

    def rename(self, guid, new_guid):
        self.drivers.files = [File.make(new_guid, file.type, file.sections) if file.guid == guid else file
                              for file in self.drivers.files]

    def pack(self, quick=False):
        """With `quick`, packs in a third of the time and a tenth more room, if there is that much."""
        volumes = pack_sections([*self._sections[:-1], Section(SectionType.VOLUME_IMAGE, self.drivers.pack())])
        guid = self.outer.files[self._container].guid
        for settings in (_LZMA_QUICK, _LZMA_TIGHT) if quick else (_LZMA_TIGHT,):
            section = Section(SectionType.GUID_DEFINED, self._header + _compress(volumes, settings))
            self.outer.files[self._container] = File.make(guid, FileType.VOLUME_IMAGE, [section])
            if self.outer.used <= self.outer.size:
                break
        return self.outer.pack() + self._rest


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("base", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("files", type=Path, nargs="*")
    arguments = parser.parse_args()
    image = FlashImage(arguments.base.read_bytes())
    image.remove(DROPPED_FROM_BASE + UNUSED_IN_BASE)
    image.rename(BASE_SHELL, SHELL)
    for path in arguments.files:
        image.add(File(path.read_bytes()))
    try:
        arguments.output.write_bytes(image.pack())
    except VolumeFull as error:
        sys.exit(f"The flash is full: {error}.")
    for label, volume in (("Flash", image.outer), ("Unpacked", image.drivers)):
        print(f"{label} used: {volume.used:,} of {volume.size:,} bytes ({volume.used / volume.size:.0%})")


if __name__ == "__main__":
    main()
