"""Records what the other drivers and the platform's configuration routing are asked while setup is entered: each
callback and configuration request, in order, with its arguments and what it returned, on the machine that the screen
figures use. It also tells how much of the entry's guest instructions were spent in those calls, recording included.

    python3 -m tests.bench.driver_calls calls.txt          writes the record, and prints its size and digest
    python3 -m tests.bench.driver_calls calls.txt before.txt   and fails where it differs from an earlier one
"""

import argparse
import difflib
import hashlib
import sys
from pathlib import Path

from tests.bench import long_forms
from tests.bench.figure import SHIFT, Clock, bench_machine
from tests.e2e.machine import bootable
from tests.e2e.setup_screens import prepare_advanced_mode, press_del

def in_calls(stamped):
    """The guest instructions of the entry, and those spent in the outermost calls, in millions."""
    depth, spent, entered = 0, 0, None
    for stamp, line in stamped:
        if line.startswith("driver call: "):
            depth += 1
            entered = stamp if depth == 1 else entered
        elif line.startswith("driver call returned: "):
            depth -= 1
            spent += stamp - entered if depth == 0 else 0
    return [(nanoseconds >> SHIFT) / 1e6 for nanoseconds in (stamped[-1][0] - stamped[0][0], spent)]


def record():
    with bench_machine(Clock.GUEST) as machine:
        machine.change_firmware(add=["driver_calls", long_forms.fit(machine)], remove=["Shell", "TlsDxe"])
        machine.add_disk(bootable("A"))
        prepare_advanced_mode(machine)
        machine.power_on()
        press_del(machine)
        stamped = machine.stamped_lines()
    lines = [line for _, line in stamped]
    first = lines.index("entering setup")
    stamped = stamped[first:lines.index("setup ready", first) + 1]
    return [line for _, line in stamped if line.startswith("driver call")], in_calls(stamped)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output", type=Path)
    parser.add_argument("earlier", type=Path, nargs="?")
    arguments = parser.parse_args()
    calls, (entry, spent) = record()
    text = "".join(f"{line}\n" for line in calls)
    arguments.output.write_text(text)
    print(f"{len(calls)} lines, sha256 {hashlib.sha256(text.encode()).hexdigest()}")
    print(f"{spent:.1f} M of the entry's {entry:.1f} M guest instructions in the calls")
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
