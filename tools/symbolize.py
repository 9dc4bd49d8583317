"""Turns the addresses of a fatal diagnostic into functions and source lines."""

import argparse
import re
import subprocess
from pathlib import Path

from tools.virtual_board import FIRMWARE

_IMAGE_LINE = re.compile(r"^image (\S+) at (0x\w+)$", re.MULTILINE)
_FATAL_LINE = re.compile(r"^fatal: (.*) at((?: 0x\w+)+)\n", re.MULTILINE)


def _source_lines(address, images):
    base, name = max((image for image in images if image[0] <= address), default=(0, None))
    elf = next(FIRMWARE.rglob(f"{name}.elf"), None)
    if elf:
        lines = subprocess.run(["llvm-symbolizer-14", "--pretty-print", f"--obj={elf}", hex(address - base)],
                               capture_output=True, text=True).stdout.strip()
        if not lines.startswith("??"):
            return f"{name}+{address - base:#x}: {lines}".replace("\n", "\n    ")
    return f"{address:#x}"


def describe_crash(diagnostics):
    """Returns the first fatal error in the text with its call stack, or None when there is none."""
    fatal = _FATAL_LINE.search(diagnostics)
    if not fatal:
        return None
    latest_bases = dict(_IMAGE_LINE.findall(diagnostics, 0, fatal.start()))
    images = [(int(base, 16), name) for name, base in latest_bases.items()]
    stack = [_source_lines(int(address, 16), images) for address in fatal[2].split()]
    return "\n  ".join([f"The firmware stopped: {fatal[1]}", *stack])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("diagnostics", type=Path, help="the debug port's output since power-on")
    print(describe_crash(parser.parse_args().diagnostics.read_text(errors="replace")) or "No fatal error.")


if __name__ == "__main__":
    main()
