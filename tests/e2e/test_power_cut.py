"""The power fails in the middle of a save."""

import time

import pytest

from tests.e2e import setup_screens as setup
from tests.e2e.keyboard import key_codes
from tests.e2e.machine import PATIENCE

# The part of the flash that holds the records, which are appended.
STORE_SIZE = 256 * 1024
CHANGES = ["Fast Boot [Disabled]->[Enabled]", "Boot up NumLock State [Enabled]->[Disabled]", ""]


def bytes_used(machine):
    with open(machine.hardware.variables, "rb") as flash:
        return len(flash.read(STORE_SIZE).rstrip(b"\xff"))


@pytest.mark.parametrize("bytes_written", [20, 300, 620])
def test_each_variable_is_wholly_old_or_wholly_new(machine, bytes_written):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Boot")
    setup.open_page(machine, "Boot Configuration")
    setup.edit_row(machine, "Fast Boot", "+")
    setup.edit_row(machine, "Boot up NumLock State", "+")
    machine.press("f10")
    machine.wait_for("list shown")

    cut_at = bytes_used(machine) + bytes_written
    deadline = time.monotonic() + PATIENCE
    # Not press(), which would return only after the save.
    machine.qmp("send-key", keys=[{"type": "qcode", "data": code} for code in key_codes("enter")])
    while bytes_used(machine) < cut_at:
        assert time.monotonic() < deadline
    machine.power_off()

    machine.power_on()
    setup.press_del(machine)
    assert (setup.stored(machine, "Setup", "fastBoot"), setup.stored(machine, "Setup", "numLock")) in ((0, 1), (1, 0))
    log = machine.variables.get("BiosEventLog")
    assert log is None or log.decode("utf-16-le").split("\0")[1:] == CHANGES
