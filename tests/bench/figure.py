"""What a benchmark reports, the two clocks it is measured by, and the time of the firmware's diagnostic lines."""

import enum
import re
import threading
import time
from statistics import median
from typing import NamedTuple

from tests.e2e.machine import Machine

# Each instruction is 2**SHIFT ns of guest time: a pace near the emulator's own, at which the board's waits on its
# timer do not lengthen a run by much.
SHIFT = 4
# Where guest time counts, the board's clock starts at this date and follows it, so that the time it shows, and the
# work of drawing it, are the same in every run.
CLOCK_START = "2026-01-01T08:00:00"
NANOSECONDS_PER_MILLISECOND = 1_000_000


class Clock(enum.Enum):
    GUEST = "guest"  # the board counts its instructions, and its clock follows them
    WALL = "wall"  # the board runs as fast as the host lets it


class Figure(NamedTuple):
    what: str
    value: float
    limit: float
    unit: str
    detail: str = ""
    timed: bool = True  # a figure of time, which is read by both clocks


def bench_machine(clock):
    machine = Machine()
    if clock is Clock.GUEST:
        machine.hardware.instruction_shift = SHIFT
        machine.hardware.clock = machine.folder / "clock.bin"
        machine.hardware.clock_start = CLOCK_START
    return machine


def run_timing_driver(driver, clock):
    """Runs a test driver in place of the setup, and returns what it logged."""
    with bench_machine(clock) as machine:
        machine.replace_setup_with(driver)
        machine.power_on()
        status = machine.wait_for("test driver done: (.*)")[1]
        assert status == "success", status
        return machine.diagnostics


def median_milliseconds(log, pattern):
    """Of the microseconds that each line matching `pattern` ends with."""
    return median(map(int, re.findall(rf"^{pattern}: (\d+)", log, re.MULTILINE))) / 1000


class Timeline:
    """Powers the machine on and, for the length of a `with` block, notes when each diagnostic line is written: by the
    guest's clock where it counts instructions, else by when the line arrives on the host."""

    _POLL_INTERVAL = 0.0002

    def __init__(self, machine):
        self._machine = machine
        self._guest = machine.hardware.clock is not None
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
        if self._guest:
            self._lines = [(stamp / NANOSECONDS_PER_MILLISECOND, line) for stamp, line in self._machine.stamped_lines()]

    def _follow(self):
        rest, finished = "", False
        while not finished:
            finished = self._done.wait(self._POLL_INTERVAL)
            *lines, rest = (rest + self._file.read()).split("\n")
            self._lines += [(1000 * (time.perf_counter() - self._start), line) for line in lines]

    def at(self, pattern):
        """Milliseconds from power-on to the first line that matches."""
        return next(when for when, line in self._lines if re.search(pattern, line))

    def between(self, first, last):
        return self.at(last) - self.at(first)



def millions_of_instructions(milliseconds):
    """In a span of guest time."""
    return milliseconds * NANOSECONDS_PER_MILLISECOND / 2**SHIFT / 1e6
