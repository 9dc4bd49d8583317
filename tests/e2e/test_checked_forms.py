"""Another driver's form that checks its values before it is left or saved, computes a default, restores a store of
defaults with its reset button, and is submitted and left at its driver's request."""

from tests.e2e import setup_screens as setup

SETTINGS = ("CheckedSettings", "4B7D2E91-6A3C-4F58-B0E2-91C7D5A3F604")
FORM = r"Advanced\\Checked Driver"
TOO_LOW = "box shown: Inconsistency error: High must not be below Low."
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
    machine.wait_for("checked form submitted: 7")
    machine.wait_for(f"page shown: {FORM}$")
    assert list(machine.variables.get(*SETTINGS)) == [10, 20, 0, 6], "only the form that was submitted"

    machine.skip_diagnostics()
    machine.press("f5")
    machine.wait_for("box shown: Load Optimized Defaults")
    machine.press("enter")
    machine.wait_for(f"page shown: {FORM}$")
    setup.save_and_reset(machine)
    # A question without a default of its own takes the value stored when setup was entered.
    assert list(machine.variables.get(*SETTINGS)) == [10, 20, 15, 0], "the computed default, not 0"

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
    assert list(machine.variables.get(*SETTINGS)) == [3, 7, 8, 0]
