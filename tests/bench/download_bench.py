"""The speed of a download on the virtual board, as two ratios within one run."""

import os
import re
import statistics

from tests.e2e.machine import Machine
from tests.e2e.network import switch_stack_on
from tools.network.local_internet import LocalInternet


def main():
    with LocalInternet() as internet, Machine() as machine:
        internet.server.put("large", os.urandom(16 << 20))
        internet.server.put("small", os.urandom(4 << 20))
        internet.connect(machine.hardware)
        switch_stack_on(machine)
        machine.replace_setup_with("download_bench")
        machine.power_on()
        outcome = machine.wait_for("test driver done: (.*)", timeout=600)[1]
        rounds = [list(map(int, times))
                  for times in re.findall(r"cycles: bare (\d+), large (\d+), small (\d+)", machine.diagnostics)]
    if outcome != "success":
        raise SystemExit(f"The download failed: {outcome}")
    against_bare = statistics.median(large / bare for bare, large, _ in rounds)
    against_small = statistics.median(large / small for _, large, small in rounds)
    print(f"16 MiB download / bare TCP4 receive: {against_bare:.2f} (at most 1.25)")
    print(f"16 MiB download / 4 MiB download:    {against_small:.2f} (at most 5)")


if __name__ == "__main__":
    main()
