"""Records what the other drivers and the platform's configuration routing are asked while setup is entered: each
callback and configuration request, in order, with its arguments, on the machine that the screen figures use.

    python3 -m tests.bench.driver_calls calls.txt          writes the record, and prints its size and digest
    python3 -m tests.bench.driver_calls calls.txt before.txt   and fails where it differs from an earlier one
"""

import argparse
import difflib
import hashlib
import re
import sys
from pathlib import Path

from tests.bench import long_forms
from tests.e2e.machine import Machine, bootable
from tests.e2e.setup_screens import prepare_advanced_mode, press_del

ENTRY = re.compile(r"^entering setup$(.*?)^setup ready$", re.MULTILINE | re.DOTALL)


def record():
    with Machine() as machine:
        machine.change_firmware(add=["driver_calls", long_forms.fit(machine)], remove=["Shell", "TlsDxe"])
        machine.add_disk(bootable("A"))
        prepare_advanced_mode(machine)
        machine.power_on()
        press_del(machine)
        entry = ENTRY.search(machine.diagnostics)[1]
    return [line for line in entry.splitlines() if line.startswith("driver call: ")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", type=Path)
    parser.add_argument("earlier", type=Path, nargs="?")
    arguments = parser.parse_args()
    calls = record()
    text = "".join(f"{line}\n" for line in calls)
    arguments.output.write_text(text)
    print(f"{len(calls)} calls, sha256 {hashlib.sha256(text.encode()).hexdigest()}")
    if arguments.earlier:
        earlier = arguments.earlier.read_text().splitlines(keepends=True)
        difference = list(difflib.unified_diff(earlier, text.splitlines(keepends=True), str(arguments.earlier),
                                               str(arguments.output), n=1))
        sys.stdout.writelines(difference[:200])
        print("the same calls" if not difference else "the calls differ")
        return 1 if difference else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
