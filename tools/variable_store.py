"""Reads and writes the UEFI variables in the variable flash of the virtual board."""

import struct
import uuid
from pathlib import Path
from typing import NamedTuple

from tools.firmware_volume import ERASED, align

GLOBAL_VARIABLES = uuid.UUID("8BE4DF61-93CA-11D2-AA0D-00E098032B8C")
NON_VOLATILE, BOOT_SERVICE_ACCESS, RUNTIME_ACCESS = 1, 2, 4

_VOLUME_HEADER_SIZE = struct.Struct("<48xH")
_STORE_HEADER = struct.Struct("<16xI8x")
# Mark, state, attributes, authentication data, size of the name, size of the value, vendor.
_RECORD = struct.Struct("<HBxI28sII16s")
_RECORD_MARK = 0x55AA
_RECORD_ALIGNMENT = 4
_ADDED, _BEING_REPLACED = 0x3F, 0x3E


class Variable(NamedTuple):
    value: bytes
    attributes: int
    authentication: bytes = bytes(28)


class VariableStore:
    """The variables of a flash file by (name, vendor). A vendor may be left out where the name alone is clear."""

    def __init__(self, path):
        self._path = Path(path)
        self._flash = self._path.read_bytes()
        store, = _VOLUME_HEADER_SIZE.unpack_from(self._flash)
        self._start = store + _STORE_HEADER.size
        self._end = store + _STORE_HEADER.unpack_from(self._flash, store)[0]
        self.variables = dict(self._records())

    def _records(self):
        offset = self._start
        while offset + _RECORD.size <= self._end:
            mark, state, attributes, authentication, name_size, size, vendor = _RECORD.unpack_from(self._flash, offset)
            if mark != _RECORD_MARK:
                return
            value = offset + _RECORD.size + name_size
            # A record that is being replaced counts until its successor, which lies behind it, is complete.
            if state in (_ADDED, _BEING_REPLACED):
                name = self._flash[offset + _RECORD.size:value].decode("utf-16-le").rstrip("\0")
                yield (name, uuid.UUID(bytes_le=vendor)), Variable(self._flash[value:value + size], attributes,
                                                                   authentication)
            offset = align(value + size, _RECORD_ALIGNMENT)

    def _key(self, name, vendor):
        if vendor is not None:
            return name, uuid.UUID(str(vendor))
        keys = [key for key in self.variables if key[0] == name]
        if len(keys) > 1:
            raise LookupError(f"several vendors have a variable {name}")
        return keys[0] if keys else (name, GLOBAL_VARIABLES)

    def get(self, name, vendor=None):
        """Returns the variable's value, or None when it does not exist."""
        variable = self.variables.get(self._key(name, vendor))
        return variable.value if variable else None

    def set(self, name, value, vendor=None, attributes=None):
        """Writes a variable to the file; a value of None deletes it. An existing one keeps its attributes."""
        key = self._key(name, vendor)
        old = self.variables.pop(key, None)
        if attributes is None:
            attributes = old.attributes if old else NON_VOLATILE | BOOT_SERVICE_ACCESS | RUNTIME_ACCESS
        if value is not None:
            self.variables[key] = Variable(bytes(value), attributes)
        self._save()

    def _save(self):
        records = b""
        for (name, vendor), variable in self.variables.items():
            encoded = f"{name}\0".encode("utf-16-le")
            records += _RECORD.pack(_RECORD_MARK, _ADDED, variable.attributes, variable.authentication, len(encoded),
                                    len(variable.value), vendor.bytes_le) + encoded + variable.value
            records = records.ljust(align(len(records), _RECORD_ALIGNMENT), ERASED)
        room = self._end - self._start
        if len(records) > room:
            raise ValueError("the variable store is full")
        self._flash = self._flash[:self._start] + records.ljust(room, ERASED) + self._flash[self._end:]
        self._path.write_bytes(self._flash)
