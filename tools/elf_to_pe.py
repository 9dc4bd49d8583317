"""Converts a position-independent ELF image, linked by runtime/image.ld, into a PE32+ image for UEFI.

Addresses stay as they are, so an offset into the loaded image is an address in the ELF file.
"""

import argparse
import re
import struct
import subprocess
import sys
from itertools import groupby
from pathlib import Path
from typing import NamedTuple

from tools.firmware_volume import align

PAGE = 0x1000
FILE_ALIGNMENT = 0x200

CODE, READ_ONLY, WRITABLE, DISCARDABLE = 0x60000020, 0x40000040, 0xC0000040, 0x42000040
SECTION_KINDS = {".text": CODE, ".rodata": READ_ONLY, ".data": WRITABLE}

ELF_RELATIVE, PE_DIR64 = 8, 10
ELF_ALLOCATED = 2
# What the linker makes for a dynamic loader, which the PE loader has no use for.
ELF_DYNAMIC_SECTIONS = {".dynamic", ".dynsym", ".dynstr", ".hash", ".gnu.hash", ".rela.dyn"}

PE_HEADER_OFFSET = 0x40
MACHINE_X64 = 0x8664
EXECUTABLE_LARGE_ADDRESS_AWARE = 0x22
PE32_PLUS = 0x20B
NO_EXECUTE_COMPATIBLE = 0x100
APPLICATION, BOOT_SERVICE_DRIVER = 10, 11
DIRECTORY_COUNT = 16
DIRECTORY_OF_SECTION = {".rsrc": 2, ".reloc": 5}


class Section(NamedTuple):
    name: str
    address: int
    size: int
    data: bytearray
    kind: int = 0

    @property
    def end(self):
        return self.address + self.size


def read_elf(data):
    """Returns the entry point and the sections that are loaded, by name."""
    entry, table, entry_size, count, names_index = struct.unpack_from("<24xQ8xQ10xHHH", data)
    headers = [struct.unpack_from("<IIQQQQ", data, table + index * entry_size) for index in range(count)]
    names = headers[names_index][4]
    sections = {}
    for name_offset, _, flags, address, offset, size in headers:
        name = data[names + name_offset:data.index(0, names + name_offset)].decode()
        if flags & ELF_ALLOCATED and size:
            contents = bytearray() if name == ".bss" else bytearray(data[offset:offset + size])
            sections[name] = Section(name, address, size, contents)
    return entry, sections


def loaded_sections(elf):
    if unknown := elf.keys() - SECTION_KINDS.keys() - ELF_DYNAMIC_SECTIONS - {".bss"}:
        sys.exit(f"A firmware image cannot hold the sections {', '.join(sorted(unknown))}.")
    sections = [elf[name]._replace(kind=kind) for name, kind in SECTION_KINDS.items()]
    if ".bss" in elf:  # The loader fills the rest of the data section with zeros.
        sections[-1] = sections[-1]._replace(size=elf[".bss"].end - sections[-1].address)
    return sections


def convert_relocations(table, sections):
    """Writes each addend to its place, as PE wants it, and returns the table of those places."""
    places = []
    for place, kind, addend in sorted(struct.iter_unpack("<QQq", table)):
        if kind != ELF_RELATIVE:
            sys.exit(f"The relocation at {place:#x} needs a dynamic loader.")
        section = next(section for section in sections if section.address <= place < section.end)
        struct.pack_into("<q", section.data, place - section.address, addend)
        places.append(place)
    blocks = b""
    for page, group in groupby(places, lambda place: place - place % PAGE):
        entries = [PE_DIR64 << 12 | place - page for place in group]
        entries += [0] * (len(entries) % 2)
        blocks += struct.pack(f"<II{len(entries)}H", page, 8 + 2 * len(entries), *entries)
    # An image without any table counts as one that cannot be moved.
    return blocks or struct.pack("<IIHH", PAGE, 12, 0, 0)


def hii_resource(package_list, address):
    """A resource tree (type, name, language) whose one leaf the loader publishes as the image's package list."""
    indirect, directory_size, leaf_size = 0x80000000, 24, 16
    type_name = struct.pack("<H6s", 3, "HII".encode("utf-16-le"))
    leaf = 3 * directory_size
    name = leaf + leaf_size
    tree = struct.pack("<12xHHII", 1, 0, indirect | name, indirect | directory_size)
    tree += struct.pack("<12xHHII", 0, 1, 1, indirect | 2 * directory_size)
    tree += struct.pack("<12xHHII", 0, 1, 0, leaf)
    tree += struct.pack("<II8x", address + name + len(type_name), len(package_list))
    return tree + type_name + package_list


def append_section(sections, name, kind, make_data):
    address = align(sections[-1].end, PAGE)
    data = make_data(address)
    sections.append(Section(name, address, len(data), bytearray(data), kind))


def write_pe(entry, sections, subsystem):
    table, body = b"", b""
    directories = [(0, 0)] * DIRECTORY_COUNT
    for section in sections:
        data = section.data.ljust(align(len(section.data), FILE_ALIGNMENT), b"\0")
        table += struct.pack("<8sIIII12xI", section.name.encode(), section.size, section.address, len(data),
                             PAGE + len(body), section.kind)
        body += data
        if section.name in DIRECTORY_OF_SECTION:
            directories[DIRECTORY_OF_SECTION[section.name]] = (section.address, section.size)
    code = sections[0]
    optional = struct.pack("<H2xI8xII8xII16xII4xHH36xI", PE32_PLUS, code.size, entry, code.address, PAGE,
                           FILE_ALIGNMENT, align(sections[-1].end, PAGE), PAGE, subsystem, NO_EXECUTE_COMPATIBLE,
                           DIRECTORY_COUNT)
    optional += b"".join(struct.pack("<II", *directory) for directory in directories)
    headers = struct.pack("<2s58xI", b"MZ", PE_HEADER_OFFSET)
    headers += struct.pack("<4sHH12xHH", b"PE", MACHINE_X64, len(sections), len(optional),
                           EXECUTABLE_LARGE_ADDRESS_AWARE)
    return (headers + optional + table).ljust(PAGE, b"\0") + body


def functions_needing_a_kernel(elf_path):
    """Names the functions that make a system call or use thread-local storage."""
    listing = subprocess.run(["llvm-objdump-14", "--disassemble", "--no-show-raw-insn", "--no-leading-addr", elf_path],
                             capture_output=True, text=True, check=True).stdout
    starts = {listing.rfind("\n<", 0, match.start()) + 2 for match in re.finditer(r"\tsyscall|%fs:", listing)}
    return sorted(listing[start:listing.index(">:", start)] for start in starts)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("elf", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("--application", action="store_true", help="instead of a boot-service driver")
    parser.add_argument("--hii", type=Path, help="a package list to carry as a resource")
    arguments = parser.parse_args()
    if functions := functions_needing_a_kernel(arguments.elf):
        sys.exit(f"{arguments.elf.name}: system calls or thread-local storage in {', '.join(functions)}.")
    entry, elf = read_elf(arguments.elf.read_bytes())
    sections = loaded_sections(elf)
    relocations = convert_relocations(elf[".rela.dyn"].data if ".rela.dyn" in elf else b"", sections)
    if arguments.hii:
        append_section(sections, ".rsrc", READ_ONLY, lambda address: hii_resource(arguments.hii.read_bytes(), address))
    append_section(sections, ".reloc", DISCARDABLE, lambda _: relocations)
    subsystem = APPLICATION if arguments.application else BOOT_SERVICE_DRIVER
    arguments.output.write_bytes(write_pe(entry, sections, subsystem))


if __name__ == "__main__":
    main()
