"""Wraps a driver or data into a firmware file, which is named after the output.

Each section is one of:
  driver=FILE          a PE32+ image, which makes the file a driver
  needs=GUID           a protocol that must exist before the driver starts
  raw=FILE             plain data
  freeform=GUID:FILE   data with a sub-type
"""

import argparse
import uuid
from pathlib import Path

from tools.firmware_volume import File, FileType, Section, SectionType

# Files that nobody looks up by GUID get one derived from their name.
NAME_SPACE = uuid.UUID("5d0c6f0e-8b7a-4f43-9a56-1e3b7c24d9a1")

PUSH, AND, END = b"\x02", b"\x03", b"\x08"


def dependency_section(protocols):
    pushes = b"".join(PUSH + uuid.UUID(protocol).bytes_le for protocol in protocols)
    return Section(SectionType.DEPENDENCY, pushes + AND * (len(protocols) - 1) + END)


def data_section(kind, value):
    if kind == "freeform":
        subtype, _, path = value.partition(":")
        return Section(SectionType.FREEFORM, uuid.UUID(subtype).bytes_le + Path(path).read_bytes())
    return Section({"driver": SectionType.PE32, "raw": SectionType.RAW}[kind], Path(value).read_bytes())


def make_file(name, guid, descriptions):
    parts = [description.split("=", 1) for description in descriptions]
    protocols = [value for kind, value in parts if kind == "needs"]
    sections = [dependency_section(protocols)] if protocols else []
    sections += [data_section(kind, value) for kind, value in parts if kind != "needs"]
    sections.append(Section(SectionType.NAME, f"{name}\0".encode("utf-16-le")))
    is_driver = any(section.type == SectionType.PE32 for section in sections)
    file_type = FileType.DRIVER if is_driver else FileType.FREEFORM
    return File.make(guid or uuid.uuid5(NAME_SPACE, name), file_type, sections)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", type=Path)
    parser.add_argument("--guid", type=uuid.UUID)
    parser.add_argument("sections", nargs="+")
    arguments = parser.parse_intermixed_args()
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    arguments.output.write_bytes(make_file(arguments.output.stem, arguments.guid, arguments.sections).data)


if __name__ == "__main__":
    main()
