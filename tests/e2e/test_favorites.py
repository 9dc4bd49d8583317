"""The favourites outlast a reset, and still name the very question that was chosen."""

import struct

from tests.e2e import setup_screens as setup

SATA_FORM = 10038


def open_tree_map(machine):
    machine.press("f3")
    machine.wait_for("tree map shown: Main")


def test_an_added_question_is_edited_on_the_favorites_tab_after_a_reset(machine):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Pinnary")
    assert setup.last(machine, "row focused") == "Overclock Tuner"

    open_tree_map(machine)
    machine.click(815, 641)  # Delete All
    machine.click(60, 167)
    machine.wait_for("tree map shown: Advanced")
    machine.press("enter")
    machine.wait_for("favourite added: CPU Configuration")
    machine.press("down", "down", "right", "down", "down", "down", "down", "down", "enter")
    machine.wait_for("favourite added: SATA6G_2")
    machine.press("esc")
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert [form for _, _, form in struct.iter_unpack("<3H", machine.variables.get("Pinnary"))][1:] == [SATA_FORM]
    setup.open_tab(machine, "Pinnary")
    assert setup.open_page(machine, "CPU Configuration") == "Pinnary\\CPU Configuration"
    machine.press("esc")
    assert machine.wait_for("page shown: (.*)")[1] == "Pinnary"
    setup.edit_row(machine, "SATA6G_2", "enter", "down", "enter")

    open_tree_map(machine)
    machine.press("tab", "tab", "delete")
    machine.wait_for("favourite removed: CPU Configuration")
    machine.press("f4")
    assert machine.wait_for("page shown: (Advanced.*)")[1] == "Advanced\\SATA Configuration"
    assert setup.last(machine, "row focused") == "SATA6G_2"
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert setup.stored(machine, "Setup", "sataHotPlug") == 1 << 8
    assert len(machine.variables.get("Pinnary")) == 6
