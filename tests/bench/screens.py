"""The figures of the graphical setup. It is driven like any user would, and timed by stopwatch.cpp."""

import re
import time
from statistics import median
from typing import NamedTuple

from tests.bench import driver_calls, long_forms
from tests.bench.figure import Clock, Figure, Timeline, bench_machine, millions_of_instructions
from tests.e2e.machine import bootable
from tests.e2e.setup_screens import preset

UNIT_KEY = "`"
ENTRIES, ROUNDS = 5, 3
# A page's first frame differs from one round to the next (its first visit from the later ones, and the clock's and the
# sensors' updates fall in it or not), so the tabs are gone round seven times and each page's median is taken.
TAB_ROUNDS = 7
# Millions of guest instructions on the board that records the other drivers' calls, which has no stopwatch reading
# the memory map after each large allocation: 60 % of what the entry took before its work was cut, 99.2 M in all and
# 70.0 M outside those calls.
ENTRY_INSTRUCTIONS, OWN_INSTRUCTIONS = 59.5, 42.0
SCREEN_PIXELS = 1024 * 768
# Long enough for any animation that input starts, and for several readings of clock and sensors.
ANIMATION_TIME, WATCH_TIME = 0.8, 4


class Area(NamedTuple):
    left: int
    top: int
    width: int
    height: int

    def holds(self, other):
        return (self.left <= other.left and other.left + other.width <= self.left + self.width and
                self.top <= other.top and other.top + other.height <= self.top + self.height)


CLOCK, SENSORS = Area(0, 36, 200, 42), Area(840, 78, 184, 622)


class Pass(NamedTuple):
    input: str
    milliseconds: float
    areas: list[Area]

    @property
    def percent_copied(self):
        return 100 * sum(area.width * area.height for area in self.areas) / SCREEN_PIXELS


class TimedSetup:
    def __init__(self, machine, clock):
        self.machine = machine
        self.guest = clock is Clock.GUEST
        self.peak_bytes = 0
        self.entry_instructions = []

    def unit(self):
        """In milliseconds. The host's speed drifts, so each figure takes a new one."""
        self.machine.press(UNIT_KEY)
        microseconds, peak = map(int, self.machine.wait_for(r"^unit (\d+) peak (\d+)").groups())
        self.peak_bytes = max(self.peak_bytes, peak)
        return microseconds / 1000

    def in_units(self, what, milliseconds, limit, detail=""):
        unit = self.unit()
        return Figure(what, milliseconds / unit, limit, "units", f"{milliseconds:.1f} ms, unit {unit:.1f} ms {detail}")

    def watch(self, seconds):
        """The passes that follow now."""
        start = len(self.machine.diagnostics)
        time.sleep(seconds)
        return self._passes_since(start)

    def _passes_since(self, start):
        lines = re.findall(r"^pass (\w+) (\d+)(.*)", self.machine.diagnostics[start:], re.MULTILINE)
        return [Pass(kind, int(microseconds) / 1000, [Area(*map(int, area.split(","))) for area in areas.split()])
                for kind, microseconds, areas in lines]

    def _answer(self, kind, act, linger):
        start = len(self.machine.diagnostics)
        self.machine.skip_diagnostics()
        act()
        self.machine.wait_for(f"^pass {kind} ")
        time.sleep(linger)
        passes = self._passes_since(start)
        return passes[[each.input for each in passes].index(kind):]

    def press(self, key, linger=0):
        """The pass that took the key and drew its first frame, and those of the next `linger` seconds."""
        return self._answer("key", lambda: self.machine.press(key), linger)

    def move(self, x, y):
        return self._answer("pointer", lambda: self.machine.move(x, y), 0)[0]

    def last(self, subject):
        """What was last reported as "page shown" or "row focused"."""
        return re.findall(f"^{subject}: (.*)", self.machine.diagnostics, re.MULTILINE)[-1]

    def press_until(self, key, subject, name, most=40):
        for _ in range(most):
            if self.last(subject) == name:
                return
            self.press(key)
        raise AssertionError(f"{key} does not lead to {name}")

    def follow_link(self, prompt):
        self.press_until("down", "row focused", prompt)
        return self.press("enter")[0]


def _enter(setup):
    with Timeline(setup.machine) as timeline:
        setup.machine.wait_for("waiting for hot keys")
        setup.machine.press("del")
        setup.machine.wait_for("setup ready")
    time.sleep(ANIMATION_TIME)
    span = ("entering setup", "setup ready")
    milliseconds = timeline.between(*span)
    setup.entry_instructions.append(millions_of_instructions(milliseconds))
    return setup.in_units("setup asked for, to its first usable frame", milliseconds, 60)


def _tabs(setup):
    """Goes round the tabs. A figure is that of the tab on which it is worst."""
    first_frames, slowest_frames = {}, {}
    while len(first_frames.get("Main", [])) < TAB_ROUNDS:
        first, *frames = setup.press("right", ANIMATION_TIME)
        page = setup.last("page shown")
        first_frames.setdefault(page, []).append(first.milliseconds)
        slowest_frames.setdefault(page, []).append(max((frame.milliseconds for frame in frames), default=0))
    for what, times, limit in (("first frame of another page", first_frames, 6),
                               ("slowest frame of an animation", slowest_frames, 3)):
        page = max(times, key=lambda page: median(times[page]))
        yield setup.in_units(what, median(times[page]), limit, f"({page})")


def _easy_mode(setup):
    """F7 from the advanced mode and back. While its fans turn and its graph moves, a frame copies little."""
    setup.machine.skip_diagnostics()
    setup.machine.press("f7")
    setup.machine.wait_for("easy mode shown")
    time.sleep(ANIMATION_TIME)
    frames = setup.watch(WATCH_TIME)
    yield Figure("easy mode animating: most of the screen copied in a frame", max(
        (frame.percent_copied for frame in frames), default=0), 10, "%", f"{len(frames)} frames in {WATCH_TIME} s",
                 timed=False)
    setup.machine.skip_diagnostics()
    setup.machine.press("f7")
    setup.machine.wait_for("page shown")


def _thirty_rows(setup):
    changes = [setup.press(key)[0] for key in "+-" * 5]
    assert all(change.percent_copied > 10 for change in changes), "the conditions changed no rows"
    yield setup.in_units("value changed on a 30-row form, conditions applied",
                         median(change.milliseconds for change in changes), 3)

    steps = [setup.press(key)[0] for key in (["down"] * 8 + ["up"] * 8) * 2]
    yield setup.in_units("focus to the next row, help line included", median(step.milliseconds for step in steps), 1)
    yield Figure("  of the screen copied", median(step.percent_copied for step in steps), 15, "%", timed=False)

    moves = [setup.move(100 + 17 * step, 130 + 10 * step) for step in range(40)]
    yield setup.in_units("pointer move", median(move.milliseconds for move in moves), 0.25)

    time.sleep(ANIMATION_TIME)
    areas = [area for each in setup.watch(WATCH_TIME) for area in each.areas]
    strays = [area for area in areas if not CLOCK.holds(area) and not SENSORS.holds(area)]
    yield Figure("a still screen: Blts but for clock and sensors", len(strays), 0, "",
                 f"{len(areas)} in all in {WATCH_TIME} s", timed=False)


def _long_forms(setup):
    def open_and_leave(size):
        times = []
        for _ in range(ROUNDS):
            times.append(setup.follow_link(f"{size} rows").milliseconds)
            setup.press("esc")
        return median(times)

    few, many = open_and_leave(100), open_and_leave(1000)
    yield Figure("a form of 1,000 rows opened, against one of 100", many / few, 12, "times", f"{many:.0f} and {few:.0f} ms")


def figures(clock):
    if clock is Clock.GUEST:
        _, (entry, in_calls) = driver_calls.record()
    with bench_machine(clock) as machine:
        # The stopwatch brings a second Skia, for which the flash has no room beside these.
        machine.change_firmware(add=["stopwatch", long_forms.fit(machine)], remove=["Shell", "TlsDxe"])
        machine.add_disk(bootable("A"))
        # The figures below are those of the advanced mode; the easy mode has one of its own.
        preset(machine, "Setup", startInEasyMode=0)
        setup = TimedSetup(machine, clock)
        entries = sorted((_enter(setup) for _ in range(ENTRIES)), key=lambda figure: figure.value)
        yield entries[ENTRIES // 2]
        if setup.guest:
            with_stopwatch = f"{min(setup.entry_instructions):.2f} to {max(setup.entry_instructions):.2f} M"
            yield Figure("  in guest instructions, on a board without the stopwatch", entry, ENTRY_INSTRUCTIONS, "M",
                         f"{in_calls:.2f} M in other drivers' calls; with the stopwatch {with_stopwatch}", timed=False)
            yield Figure("  of them outside other drivers' calls", entry - in_calls, OWN_INSTRUCTIONS, "M", timed=False)
        yield from _tabs(setup)

        setup.press_until("right", "page shown", "Advanced")
        setup.follow_link(long_forms.TITLE)
        setup.follow_link("30 rows")
        setup.press("down")
        yield from _thirty_rows(setup)
        setup.press("esc")
        yield from _long_forms(setup)
        yield from _easy_mode(setup)

        setup.unit()
        yield Figure("pool in use, peak", setup.peak_bytes / 2**20, 64, "MiB", "all drivers' since before the setup's entry",
                     timed=False)
