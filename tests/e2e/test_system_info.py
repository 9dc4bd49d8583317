"""The board's live readings: the hardware monitor beside every page, the readings of the Monitor tab and the readouts
of the Tuning tab."""

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable

MONITOR = (844, 80, 1024, 688)
# The readouts of the first voltage rows of the Tuning tab, between their prompts and their values.
TUNING_READOUTS = (390, 111, 520, 688)
# The values of the Monitor tab, which its driver rewrites when it is called for them.
MONITOR_TAB_VALUES = (500, 111, 836, 578)


def changes(machine, box, what):
    first = machine.screenshot().crop(box)
    machine.wait_until(lambda: machine.screenshot().crop(box) != first, what)


def test_the_monitor_and_the_tuning_readouts_are_live(machine):
    machine.add_disk(bootable("A"))
    setup.enter_advanced_mode(machine)
    changes(machine, MONITOR, "the monitor to move")

    setup.open_tab(machine, "Tuning")
    setup.focus_row(machine, "VDDCR CPU Voltage")
    changes(machine, TUNING_READOUTS, "the core voltage's readout to move")

    setup.open_tab(machine, "Monitor")
    changes(machine, MONITOR_TAB_VALUES, "the Monitor tab's readings to move")
