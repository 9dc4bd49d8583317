"""The Internal Forms Representation of UEFI, as a tree of ops."""

import struct
from dataclasses import dataclass
from enum import IntEnum

# In the order of their numbers, from 1 on.
Code = IntEnum("Code", """
    FORM SUBTITLE TEXT IMAGE ONE_OF CHECKBOX NUMERIC PASSWORD ONE_OF_OPTION SUPPRESS_IF LOCKED ACTION RESET_BUTTON
    FORM_SET REF NO_SUBMIT_IF INCONSISTENT_IF EQ_ID_VAL EQ_ID_ID EQ_ID_VAL_LIST AND OR NOT RULE GRAY_OUT_IF DATE TIME
    STRING REFRESH DISABLE_IF ANIMATION TO_LOWER TO_UPPER MAP ORDERED_LIST VARSTORE VARSTORE_NAME_VALUE VARSTORE_EFI
    VARSTORE_DEVICE VERSION END MATCH GET SET READ WRITE EQUAL NOT_EQUAL GREATER_THAN GREATER_EQUAL LESS_THAN
    LESS_EQUAL BITWISE_AND BITWISE_OR BITWISE_NOT SHIFT_LEFT SHIFT_RIGHT ADD SUBTRACT MULTIPLY DIVIDE MODULO RULE_REF
    QUESTION_REF1 QUESTION_REF2 UINT8 UINT16 UINT32 UINT64 TRUE FALSE TO_UINT TO_STRING TO_BOOLEAN MID FIND TOKEN
    STRING_REF1 STRING_REF2 CONDITIONAL QUESTION_REF3 ZERO ONE ONES UNDEFINED LENGTH DUP THIS SPAN VALUE DEFAULT
    DEFAULTSTORE FORM_MAP CATENATE GUID SECURITY MODAL_TAG REFRESH_ID WARNING_IF MATCH2""")

ValueType = IntEnum("ValueType",
                    "UINT8 UINT16 UINT32 UINT64 BOOLEAN TIME DATE STRING OTHER UNDEFINED ACTION BUFFER REF", start=0)

SCOPE = 0x80
NO_OFFSET = 0xFFFF
STANDARD_DEFAULTS = 0
MANUFACTURING_DEFAULTS = 1

QUESTION_READ_ONLY = 0x01
QUESTION_CALLBACK = 0x04
QUESTION_RESET_REQUIRED = 0x10
OPTION_DEFAULT = 0x10
OPTION_MANUFACTURING_DEFAULT = 0x20
CLOCK_STORAGE = 0x10
WAKEUP_STORAGE = 0x20

PLATFORM_SETUP_CLASS = "93039971-8545-4B04-B45E-32EB8326040E"
STANDARD_FORM_MAP = "3BD2F4EC-E524-46E4-A9D8-510117425562"

# The GUID op that carries labels and the formset's class, by the byte that follows the GUID.
EXTENSION_GUID = "0F0B1735-87A0-4193-B266-538C38AF48CE"
EXTENSION_LABEL = 0
EXTENSION_CLASS = 3
EXTENSION_SUBCLASS = 4


def pack(layout, *values):
    return struct.pack("<" + layout, *values)


def number(value, size):
    if not -(1 << size * 8 - 1) <= value < 1 << size * 8:
        raise ValueError(f"{value} does not fit in {size} bytes")
    return value.to_bytes(size, "little", signed=value < 0)


def number_type(size):
    """The value type of a number of `size` bytes, which is also the size field of a numeric question's flags."""
    if size not in (1, 2, 4, 8):
        raise ValueError(f"a number cannot be {size} bytes wide")
    return ValueType(size.bit_length() - 1)


@dataclass(eq=False)
class Op:
    code: int
    payload: bytes = b""
    scope: list | None = None  # The ops up to the END, when the op opens a scope.
    detail: object = None  # What the built-in setup data records about a form or a statement.
    offset: int = 0

    def write(self, package):
        length = 2 + len(self.payload)
        if length >= SCOPE:
            raise ValueError(f"an op of {length} bytes is too long")
        self.offset = len(package)
        package += bytes([self.code, length | (0 if self.scope is None else SCOPE)]) + self.payload
        if self.scope is not None:
            for op in self.scope + [Op(Code.END)]:
                op.write(package)

    def ops_in_scope(self):
        """Counts the closing END too."""
        return 0 if self.scope is None else 1 + sum(1 + op.ops_in_scope() for op in self.scope)
