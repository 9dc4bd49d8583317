"""Makes a signed firmware update, a .CAP file, of a code flash. The flash driver is among the files of that flash.

    capsule header | seal: header, identity, signature | code flash

board/flash/sealed_image.h describes the seal.
"""

import argparse
import struct
import uuid
from pathlib import Path
from typing import NamedTuple

from tools import update_key
from tools.firmware_volume import File, Section, SectionType
from tools.flash_image import FlashImage
from tools.virtual_board import FIRMWARE

FIRMWARE_CAPSULE = uuid.UUID("4A3CA68B-7723-48FB-803D-578CC1FEC44D")
SEAL = uuid.UUID("D47A0E93-5C18-4B62-9F2D-81E6C3B7A054")
SEAL_SIZE = 4096
IMAGE_OFFSET = 32

# GUID, header size, flags, capsule size, offset of the image.
_CAPSULE_HEADER = struct.Struct("<16sIIIH2x")
# GUID, size of the code.
_SEAL_HEADER = struct.Struct("<16sI")


class Identity(NamedTuple):
    model: str
    version: str
    date: str

    def pack(self):
        return "".join(f"{line}\n" for line in self).encode("ascii")


def _identity_file(image):
    return next(file for file in image.drivers.files if file.name == "identity")


def identity_of(image):
    return Identity(*_identity_file(image).sections[0].body.decode("ascii").splitlines())


def stamp(image, **changes):
    """Changes members of the identity that a FlashImage carries."""
    old = _identity_file(image)
    text = Section(SectionType.RAW, identity_of(image)._replace(**changes).pack())
    image.drivers.files[image.drivers.files.index(old)] = File.make(old.guid, old.type, [text, *old.sections[1:]])


def build_key():
    """The key whose updates the built firmware accepts."""
    return Path((FIRMWARE / "update_key.path").read_text().strip())


def seal(code, identity, key=None):
    """The signed image, which the flash tool also takes without a capsule around it."""
    key = key or build_key()
    head = _SEAL_HEADER.pack(SEAL.bytes_le, len(code)) + identity.pack()
    head = head.ljust(SEAL_SIZE - len(update_key.modulus(key)), b"\0")
    return head + update_key.sign(key, head + code) + code


def wrap(image):
    return _CAPSULE_HEADER.pack(FIRMWARE_CAPSULE.bytes_le, IMAGE_OFFSET, 0, IMAGE_OFFSET + len(image),
                                IMAGE_OFFSET) + image


def make_update(version=None, code=FIRMWARE / "code.fd", key=None, **changes):
    """The contents of a .CAP file. Without a version it has the one after the code's own."""
    image = FlashImage(Path(code).read_bytes())
    stamp(image, version=f"{int(version or int(identity_of(image).version) + 1):04}", **changes)
    return wrap(seal(image.pack(quick=True), identity_of(image), key))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", type=Path)
    parser.add_argument("--code", type=Path, default=FIRMWARE / "code.fd", help="default: the build's")
    parser.add_argument("--key", type=Path, help="default: the one that the build trusts")
    parser.add_argument("--version", type=int, help="default: the one after the code's own")
    parser.add_argument("--date", metavar="MM/DD/YYYY", help="default: the code's own")
    arguments = parser.parse_args()
    changes = {"date": arguments.date} if arguments.date else {}
    arguments.output.write_bytes(make_update(arguments.version, arguments.code, arguments.key, **changes))


if __name__ == "__main__":
    main()
