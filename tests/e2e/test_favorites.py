"""The favourites outlast a reset, and still name the very question that was chosen."""

import struct

from tests.e2e import setup_screens as setup

SATA_FORM = 10038
DELETE_ALL = (815, 641)
PAGE_BUTTONS, EXPANDERS, ADD_MARKS, REMOVE_MARKS = 60, 158, 577, 981


def at_row(column, row):
    return column, 121 + 23 * row


def open_tree_map(machine):
    machine.press("f3")
    machine.wait_for("tree map shown: Main")


def test_an_added_question_is_edited_on_the_favorites_tab_after_a_reset(machine):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Pinnary")
    assert setup.last(machine, "row focused") == "Overclock Tuner"

    open_tree_map(machine)
    machine.click(*DELETE_ALL)
    machine.click(*at_row(PAGE_BUTTONS, 2))
    machine.wait_for("tree map shown: Advanced")
    machine.press("enter")
    machine.wait_for("favourite added: CPU Configuration")
    machine.click(*at_row(EXPANDERS, 2))
    machine.click(*at_row(ADD_MARKS, 7))
    machine.wait_for("favourite added: SATA6G_2")
    machine.press("esc")
    machine.wait_for("page shown: Pinnary")
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert [form for _, _, form in struct.iter_unpack("<3H", machine.variables.get("Pinnary"))][1:] == [SATA_FORM]
    setup.open_tab(machine, "Pinnary")
    assert setup.open_page(machine, "CPU Configuration") == "Pinnary\\CPU Configuration"
    machine.press("esc")
    assert machine.wait_for("page shown: (.*)")[1] == "Pinnary"
    setup.edit_row(machine, "SATA6G_2", "enter", "down", "enter")

    open_tree_map(machine)
    machine.click(*at_row(REMOVE_MARKS, 0))
    machine.wait_for("favourite removed: CPU Configuration")
    machine.press("f4")
    assert machine.wait_for("page shown: (Advanced.*)")[1] == "Advanced\\SATA Configuration"
    assert setup.last(machine, "row focused") == "SATA6G_2"
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert [setup.stored(machine, "Setup", f"sataHotPlug[{port}]") for port in range(3)] == [0, 1, 0]
    assert len(machine.variables.get("Pinnary")) == 6
