"""What a benchmark reports, and the host's clock on the firmware's diagnostic lines."""

import re
import threading
import time
from statistics import median
from typing import NamedTuple

from tests.e2e.machine import Machine


class Figure(NamedTuple):
    what: str
    value: float
    limit: float
    unit: str
    detail: str = ""


def run_timing_driver(driver):
    """Runs a test driver in place of the setup, and returns what it logged."""
    with Machine() as machine:
        machine.replace_setup_with(driver)
        machine.power_on()
        status = machine.wait_for("test driver done: (.*)")[1]
        assert status == "success", status
        return machine.diagnostics


def median_milliseconds(log, pattern):
    """Of the microseconds that each line matching `pattern` ends with."""
    return median(map(int, re.findall(rf"^{pattern}: (\d+)", log, re.MULTILINE))) / 1000


class Timeline:
    """Powers the machine on and notes when each diagnostic line arrives, for the length of a `with` block."""

    _POLL_INTERVAL = 0.0002

    def __init__(self, machine):
        self._machine = machine
        self._lines = []
        self._done = threading.Event()
        self._thread = threading.Thread(target=self._follow)

    def __enter__(self):
        self._file = open(self._machine.hardware.diagnostics, errors="replace")
        self._file.read()
        self._machine.qemu_arguments.append("-S")  # The emulator's own start is no part of the boot.
        self._machine.power_on()
        self._machine.qemu_arguments.pop()
        self._thread.start()
        self._start = time.perf_counter()
        self._machine.qmp("cont")
        return self

    def __exit__(self, *_):
        self._done.set()
        self._thread.join()
        self._file.close()

    def _follow(self):
        rest, finished = "", False
        while not finished:
            finished = self._done.wait(self._POLL_INTERVAL)
            *lines, rest = (rest + self._file.read()).split("\n")
            self._lines += [(time.perf_counter(), line) for line in lines]

    def at(self, pattern):
        """Milliseconds from power-on to the first line that matches."""
        return next(1000 * (when - self._start) for when, line in self._lines if re.search(pattern, line))

    def between(self, first, last):
        return self.at(last) - self.at(first)
