"""The figures that need no screen: the flash, the driver's share of a boot, and parsing."""

from statistics import median

from tests.bench.figure import (Clock, Figure, Timeline, bench_machine, median_milliseconds, millions_of_instructions,
                                run_timing_driver)
from tests.e2e.machine import bootable
from tools.flash_image import FlashImage
from tools.virtual_board import FIRMWARE

BOOTS = 5
# The driver's entry, the logo, and service 0 up to loading the option, by the lines that enclose them.
DRIVER_SPANS = {"entry": ("^image setup ", "^setup driver started"), "logo": ("^consoles connected", "^logo shown"),
                "boot flow": ("^devices connected", "^option started")}


def flash_use(_):
    volume = FlashImage((FIRMWARE / "code.fd").read_bytes()).outer
    yield Figure("flash in use", 100 * volume.used / volume.size, 90, "%", f"{volume.size - volume.used:,} bytes free",
                 timed=False)


def _time_boot(machine):
    with Timeline(machine) as timeline:
        machine.wait_for("loader started")
    spans = {name: timeline.between(*lines) for name, lines in DRIVER_SPANS.items()}
    return spans, timeline.at("^boot manager started")


def share_of_boot(clock):
    with bench_machine(clock) as machine:
        machine.variables.set("Timeout", b"\0\0")
        machine.add_disk(bootable("A"))
        _time_boot(machine)  # The first start writes the factory settings.
        boots = [_time_boot(machine) for _ in range(BOOTS)]

    def span(name):
        milliseconds = median(spans[name] for spans, _ in boots)
        return f"{name} {milliseconds:.0f}" + (f" ({millions_of_instructions(milliseconds):.1f} M)" if guest else "")

    guest = clock is Clock.GUEST
    parts = ", ".join(map(span, DRIVER_SPANS))
    yield Figure("in the driver with timeout 0, of power-on to boot manager",
                 median(100 * sum(spans.values()) / total for spans, total in boots), 5, "%",
                 f"{parts} of {median(total for _, total in boots):.0f} ms")


def parse_growth(clock):
    log = run_timing_driver("parse_growth", clock)
    for shape, per_form in (("one form", None), ("forms of 20", 20)):
        few, many = (median_milliseconds(log, f"parsed {count} in forms of {per_form or count}")
                     for count in (200, 2000))
        yield Figure(f"2,000 questions parsed and evaluated, against 200: {shape}", many / few, 12, "times",
                     f"{many:.1f} and {few:.1f} ms")
