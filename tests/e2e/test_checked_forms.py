"""Another driver's form that checks its values before it is left or saved, computes defaults, restores a store of
defaults with its reset button, and is submitted, applied and left at its driver's request; and a store that refuses
a change."""

from tests.e2e import setup_screens as setup
from tools.virtual_board import BUILD

SCREENSHOTS = BUILD / "screenshots"

SETTINGS = ("CheckedSettings", "4B7D2E91-6A3C-4F58-B0E2-91C7D5A3F604")
FORM = r"Advanced\\Checked Driver"
TOO_LOW = "box shown: Inconsistency error: High must not be below Low."
CHECKS = "Advanced\\Checked Driver\\Driver Checks"
# Its members after the first four: applied, left, kept, and the day's year, month and day.
APPLIED, LEFT, KEPT, DAY = 4, 5, 6, slice(7, 11)
SAVE_COUNTER = ("SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65")
# Where they are on the screen of the form.
MONITOR_TAB, BACK_ROW, QUIET_VALUES_ROW, SUBMIT_ROW, BOX_OK = (396, 95), (120, 134), (90, 287), (90, 325), (544, 551)


def open_checked_form(machine):
    setup.open_tab(machine, "Advanced")
    assert setup.open_page(machine, "Checked Driver") == "Advanced\\Checked Driver"


def expect_refusal(machine, leave, close):
    """The way out shows the check's message, and the form stays with the edit."""
    machine.skip_diagnostics()
    leave()
    machine.wait_for(TOO_LOW)
    setup.wait_for_dialog(machine)
    close()
    machine.wait_for_screen(lambda screen: not setup.shows_dialog(screen))
    assert setup.last(machine, "page shown") == "Advanced\\Checked Driver"


def test_a_drivers_form_is_checked_defaulted_reset_and_submitted_by_keyboard_and_mouse(machine):
    machine.change_firmware(add=["checked_settings"])
    setup.preset(machine, "Setup", animationsOff=1)
    setup.enter_advanced_mode(machine)
    open_checked_form(machine)

    setup.edit_row(machine, "High", "5", "enter")
    expect_refusal(machine, lambda: machine.press("esc"), lambda: machine.press("enter"))
    expect_refusal(machine, lambda: machine.press("f7"), lambda: machine.press("enter"))

    def save():
        machine.press("f10")
        machine.wait_for("list shown: Save & reset")
        machine.press("enter")

    expect_refusal(machine, save, lambda: machine.press("enter"))
    assert machine.variables.get(*SETTINGS) is None

    setup.edit_row(machine, "High", "3", "0", "enter")
    assert setup.open_page(machine, "Details") == "Advanced\\Checked Driver\\Details"
    setup.edit_row(machine, "Spare", "6", "enter")
    setup.open_row(machine, "Submit Details")
    machine.wait_for("checked form submitted: 8")
    machine.wait_for(f"page shown: {FORM}$")
    assert list(machine.variables.get(*SETTINGS))[:4] == [10, 20, 0, 6], "only the form that was submitted"

    machine.skip_diagnostics()
    machine.press("f5")
    machine.wait_for("box shown: Load Optimized Defaults")
    machine.press("enter")
    machine.wait_for(f"page shown: {FORM}$")
    setup.save_and_reset(machine)
    # A question without a default of its own takes the value stored when setup was entered.
    assert list(machine.variables.get(*SETTINGS))[:4] == [10, 20, 15, 0], "the computed default, not 0"

    # The defaults also brought back the easy mode and the animations.
    machine.power_off()
    setup.preset(machine, "Setup", animationsOff=1)
    setup.enter_advanced_mode(machine)
    open_checked_form(machine)
    setup.edit_row(machine, "High", "1", "enter")
    expect_refusal(machine, lambda: machine.click(*MONITOR_TAB), lambda: machine.click(*BOX_OK))
    expect_refusal(machine, lambda: machine.click(*BACK_ROW), lambda: machine.click(*BOX_OK))
    machine.click(*QUIET_VALUES_ROW)
    machine.wait_for("page defaults applied: success")
    machine.click(*SUBMIT_ROW)
    machine.wait_for("checked form submitted: 4")
    machine.wait_for("page shown: Advanced$")
    assert list(machine.variables.get(*SETTINGS))[:4] == [3, 7, 8, 0]


def checked(machine):
    return list(machine.variables.get(*SETTINGS))


def open_checks(machine):
    open_checked_form(machine)
    assert setup.open_page(machine, "Driver Checks") == "Advanced\\Checked Driver\\Driver Checks"


def test_a_form_applied_or_left_from_changing_is_stored_with_the_new_value_and_a_date_default_is_computed(machine):
    machine.change_firmware(add=["checked_settings"])
    setup.enter_advanced_mode(machine)
    open_checks(machine)

    setup.edit_row(machine, "Applied", "3", "0", "enter")
    assert checked(machine)[APPLIED] == 30, "applied with the value that the driver accepted"
    # The form's check sees the new value, and keeps the user on the form with it.
    machine.skip_diagnostics()
    setup.focus_row(machine, "Applied")
    machine.press_read("6", "0")
    machine.press("enter")
    machine.wait_for("box shown: Inconsistency error: Applied must not be above 50.")
    setup.wait_for_dialog(machine)
    machine.screenshot(SCREENSHOTS / "checked_applied_refused.png")
    machine.press("enter")
    machine.wait_for_screen(lambda screen: not setup.shows_dialog(screen))
    assert setup.last(machine, "page shown") == CHECKS and checked(machine)[APPLIED] == 30
    setup.edit_row(machine, "Applied", "backspace", "backspace", "4", "0", "enter")
    assert checked(machine)[APPLIED] == 40

    machine.skip_diagnostics()
    setup.focus_row(machine, "Left")
    machine.press("7")
    machine.press("enter")
    machine.wait_for(f"page shown: {FORM}$")
    assert checked(machine)[LEFT] == 7, "stored as the form was left"

    machine.press("f5")
    machine.wait_for("box shown: Load Optimized Defaults")
    machine.press("enter")
    machine.wait_for("defaults loaded")
    setup.save_and_reset(machine)
    # From the default of Low, 10: the 10th of December 2026, not 0000-00-00.
    assert checked(machine)[DAY] == [0xEA, 0x07, 12, 10]


def test_a_change_that_its_store_refuses_is_named_and_what_was_written_is_announced_and_reset(machine):
    machine.change_firmware(add=["checked_settings"])
    setup.enter_advanced_mode(machine)
    counter = machine.variables.get(*SAVE_COUNTER)
    open_checks(machine)
    setup.edit_row(machine, "Kept", "6", "0", "enter")

    # Only the refused change: nothing is saved, counted or heard of, and leaving adds no reset.
    machine.skip_diagnostics()
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.press("enter")
    machine.wait_for("box shown: ERROR: The settings could not be saved.  \\(EFI_PROTOCOL_ERROR\\)  "
                     "Not saved: Checked Driver: Kept$")
    machine.settled_screen(SCREENSHOTS / "checked_refused_alone.png")
    machine.press("enter")
    assert "checked settings heard a save" not in machine.diagnostics
    assert machine.variables.get(*SAVE_COUNTER) == counter

    # With a board change beside it, that one is saved, heard of and counted, and leaving resets.
    setup.open_tab(machine, "Boot")
    setup.open_page(machine, "Boot Configuration")
    setup.edit_row(machine, "Boot up NumLock State", "+")
    machine.skip_diagnostics()
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.press("enter")
    machine.wait_for("checked settings heard a save: 1")
    machine.wait_for("box shown: ERROR: The settings could not be saved.  \\(EFI_PROTOCOL_ERROR\\)  "
                     "Not saved: Checked Driver: Kept  The other changes were saved.$")
    setup.wait_for_dialog(machine)
    machine.settled_screen(SCREENSHOTS / "checked_refused_in_part.png")
    machine.press("enter")
    assert setup.stored(machine, "Setup", "numLock") == 0
    saves = int.from_bytes(machine.variables.get(*SAVE_COUNTER), "little")
    assert saves == int.from_bytes(counter or bytes(4), "little") + 1
    assert machine.variables.get(*SETTINGS) is None, "the refused store holds nothing"
    assert "resetting" not in machine.diagnostics, "setup stays open for the error"

    machine.press("esc")
    machine.wait_for("page shown: Boot$")
    machine.press("esc")
    machine.wait_for("box shown: Exit Without Saving")
    machine.press("enter")
    machine.wait_for("resetting")
