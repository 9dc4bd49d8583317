"""The formset that stopwatch.cpp publishes: forms of 30, 100 and 1,000 rows, each row with strings of its own."""

import subprocess
import sys
import uuid

from tools.firmware_volume import File, FileType, Section, SectionType
from tools.virtual_board import BUILD

TITLE = "Benchmark"
SIZES = (30, 100, 1000)
FILE = uuid.UUID("6B0E53A7-42D1-4C8F-9E36-1A7D5C20F4B9")
STORE = uuid.UUID("D4A81F60-3B97-4E25-8C0D-7F12E6B5A938")


def _row(place, name, index):
    question = [f"oneof {place} '{name}'", "  option 'Auto' 0", "  option 'Manual' 1"]
    if index % 4 == 3:
        question = [f"numeric {place} '{name}' max=99 step=1"]
    return [*question, f"  help 'What {name} is for, told at about the length that the help of a setting has.'"]


def _form(size):
    """The first row greys a third of the others out, and hides another third."""
    lines = [f"form {size} '{size} rows'"]
    for index in range(size):
        row = _row(f"values.of{size}[{index}]", f"Setting {index + 1} of {size}", index)
        condition = (None, "grayoutif", "suppressif")[index % 3]
        if condition:
            row = [f"{condition} values.of{size}[0] == 1", *(f"  {line}" for line in row)]
        lines += [f"  {line}" for line in row]
    return lines


def _description():
    body = ["efivarstore values Values name='Values'", f"form 1 '{TITLE}'",
            *(f"  goto '{size} rows' form={size}" for size in SIZES), *(line for size in SIZES for line in _form(size))]
    return "\n".join(["struct Values", *(f"  uint8_t of{size}[{size}];" for size in SIZES),
                      f"formset '{TITLE}' guid={str(STORE).upper()}", *(f"  {line}" for line in body)])


def fit(machine):
    """Gives the machine the forms' variable, and returns the firmware file with their packages."""
    machine.variables.set("Values", bytes(sum(SIZES)), STORE)
    path = machine.folder / "long.formset"
    path.write_text(_description())
    subprocess.run([sys.executable, BUILD.parent / "tools/compile_formset.py", path, "--output", machine.folder], check=True)
    return File.make(FILE, FileType.FREEFORM, [Section(SectionType.RAW, path.with_suffix(".hii").read_bytes())])
