"""The speed of a download on the virtual board, as two ratios within one run."""

import os
import re
import statistics

from tests.bench.figure import Figure, bench_machine
from tests.e2e.network import switch_stack_on
from tools.network.local_internet import LocalInternet

CYCLES_PER_GIGACYCLE = 1e9


def figures(clock):
    with LocalInternet() as internet, bench_machine(clock) as machine:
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
    medians = dict(zip(("bare", "16 MiB", "4 MiB"), (statistics.median(times) for times in zip(*rounds))))
    detail = f"median of {len(rounds)} rounds (" + ", ".join(
        f"{what} {cycles / CYCLES_PER_GIGACYCLE:.3f}" for what, cycles in medians.items()) + " G cycles)"
    yield Figure("a 16 MiB download, against a bare TCP4 receive of it",
                 statistics.median(large / bare for bare, large, _ in rounds), 1.25, "times", detail)
    yield Figure("a 16 MiB download, against a 4 MiB one",
                 statistics.median(large / small for _, large, small in rounds), 5, "times", detail)
