"""Disk images with one FAT partition, for the virtual board's drives and USB sticks."""

import re
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path

REMOVABLE_LOADER = "EFI/BOOT/BOOTX64.EFI"

_SECTOR = 512
_FIRST_SECTOR = 2048
_FAT_PARTITION = 0x0E
# Signature, one bootable partition given by sector numbers only, three empty ones, the end mark.
_MASTER_BOOT_RECORD = struct.Struct("<440xI2xB3xB3xII48xH")


class DiskImage:
    """Paths on the disk use forward slashes and have no leading one."""

    def __init__(self, path):
        self.path = Path(path)

    @classmethod
    def create(cls, path, files=None, label="DISK", megabytes=64):
        """`files` maps paths on the disk to bytes, text or the Path of a file to copy."""
        disk = cls(path)
        sectors = megabytes * 2**20 // _SECTOR - _FIRST_SECTOR
        signature = zlib.crc32(disk.path.name.encode())
        with open(path, "wb") as image:
            image.write(_MASTER_BOOT_RECORD.pack(signature, 0x80, _FAT_PARTITION, _FIRST_SECTOR, sectors, 0xAA55))
            image.truncate(megabytes * 2**20)
        disk._mtools("mformat", "-T", sectors, "-h", 64, "-s", 32, "-H", _FIRST_SECTOR, "-v", label, "::")
        disk.write(files or {})
        return disk

    def write(self, files):
        with tempfile.TemporaryDirectory() as folder:
            for name, content in files.items():
                if isinstance(content, Path):
                    content = content.read_bytes()
                target = Path(folder, name)
                target.parent.mkdir(parents=True, exist_ok=True)
                target.write_bytes(content.encode() if isinstance(content, str) else content)
            self.copy_in(folder)

    def fill(self, name="FULL.BIN"):
        """Writes a file that takes all the free space."""
        listing = self._mtools("mdir", "::").decode()
        free = int(re.search(r"([\d ]+) bytes free", listing)[1].replace(" ", ""))
        self.write({name: bytes(free)})

    def read(self, name):
        return self._mtools("mtype", f"::{name}")

    def names(self):
        """The paths of all files."""
        lines = self._mtools("mdir", "-/", "-b", "::", check=False).decode().splitlines()
        return sorted(line.removeprefix("::/") for line in lines if not line.endswith("/"))

    def copy_in(self, folder):
        if entries := sorted(Path(folder).iterdir()):
            self._mtools("mcopy", "-s", "-o", *entries, "::")

    def copy_out(self, folder):
        if self.names():
            self._mtools("mcopy", "-s", "-n", "::*", folder)

    def _mtools(self, tool, *arguments, check=True):
        command = [tool, "-i", f"{self.path}@@{_FIRST_SECTOR * _SECTOR}", *map(str, arguments)]
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                env={"PATH": "/usr/bin", "LC_ALL": "C.UTF-8", "MTOOLS_SKIP_CHECK": "1"})
        if check and result.returncode != 0:
            raise OSError(f"{self.path.name}: {result.stderr.decode().strip()}")
        return result.stdout
