"""How filling a list or a grid grows with its children, timed by list_growth.cpp on the bare toolkit."""

import re
from statistics import median

from tests.bench.figure import Figure
from tests.e2e.machine import Machine

FEW, MANY = 100, 1000


def growth():
    with Machine() as machine:
        machine.replace_setup_with("list_growth")
        machine.power_on()
        status = machine.wait_for("test driver done: (.*)")[1]
        assert status == "success", status
        log = machine.diagnostics

    def milliseconds(container, children):
        return median(map(int, re.findall(rf"^filled {container} of {children}: (\d+)", log, re.MULTILINE))) / 1000

    for container in ("list", "grid"):
        few, many = milliseconds(container, FEW), milliseconds(container, MANY)
        yield Figure(f"a {container} of 1,000 filled, against one of 100", many / few, 12, "times",
                     f"{many:.1f} and {few:.1f} ms")
