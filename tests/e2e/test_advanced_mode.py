"""The main road: power on, Del, change a setting, F10, and it holds."""

import struct

from PIL import ImageChops

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tools.disk_image import REMOVABLE_LOADER
from tools.virtual_board import BUILD, FIRMWARE


def test_a_setting_changed_by_keyboard_is_stored_and_logged(machine):
    machine.add_disk(bootable("A"))
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Boot")
    assert setup.open_page(machine, "Boot Configuration") == "Boot\\Boot Configuration"
    setup.edit_row(machine, "Fast Boot", "enter", "down", "enter")
    setup.focus_row(machine, "USB Support")
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert setup.stored(machine, "Setup", "fastBoot") == 1
    assert machine.variables.get("BiosEventLog").decode("utf-16-le").split("\0")[1:] == [
        "Fast Boot [Disabled]->[Enabled]", ""]
    machine.press("esc")
    machine.wait_for(r"box shown: .*Quit without saving\?")
    machine.press("enter")
    machine.wait_for("loader started: A")


def test_a_setting_changed_by_mouse_is_stored(machine):
    def click(position, expected):
        machine.click(*position)
        machine.wait_for(expected)

    setup.preset(machine, "Setup", animationsOff=1)
    setup.enter_advanced_mode(machine)
    click((472, 95), "page shown: Boot")
    click((120, 136), "page shown: Boot.Boot Configuration")
    click((650, 174), "row focused: Fast Boot")
    click((650, 236), "setting changed: Fast Boot")
    click((120, 136), "page shown: Boot$")
    click((592, 95), "page shown: Exit")
    click((120, 136), "list shown: Save & reset: 1 lines")
    click((562, 611), "resetting")
    assert setup.stored(machine, "Setup", "fastBoot") == 1


def test_the_boot_page_decides_what_boots(machine):
    for name in "ABC":
        machine.add_disk(bootable(name))
    setup.enter_advanced_mode(machine)
    first, second, third, shell = struct.unpack("<4H", machine.variables.get("BootOrder"))
    setup.boot_last_disk(machine)
    machine.wait_for("loader started")
    machine.press("enter")
    machine.wait_for("option returned")

    machine.press("home")
    machine.wait_for("row focused: Boot Configuration")
    setup.edit_row(machine, "Boot Option #1", "enter", "end", "enter")
    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    assert struct.unpack("<4H", machine.variables.get("BootOrder")) == (second, third, shell, first)
    machine.power_off()
    machine.variables.set("Timeout", b"\0\0")
    machine.power_on()
    assert machine.wait_for("loader started: (.*)")[1] == "B"


def test_the_base_firmwares_ipv4_form_keeps_a_static_address(machine):
    setup.enter_with_network(machine)
    setup.open_page(machine, "IPv4 Network Configuration")
    setup.edit_row(machine, "Configured", "enter")
    setup.edit_row(machine, "Local IP Address", *"10.0.2.77", "enter")
    setup.edit_row(machine, "Local NetMask", *"255.255.255.0", "enter")
    setup.edit_row(machine, "Local Gateway", *"10.0.2.2", "enter")
    setup.save_and_reset(machine)

    setup.press_del(machine)
    assert any(bytes([10, 0, 2, 77]) in variable.value for variable in machine.variables.variables.values())
    setup.open_tab(machine, "Advanced")
    setup.open_page(machine, "IPv4 Network Configuration")
    # The row is there only because the driver reports the address as configured.
    setup.focus_row(machine, "Local IP Address")


def test_every_other_formset_opens(machine):
    setup.enter_with_network(machine)
    machine.press("end")
    machine.wait_for("row focused")
    opened = []
    while setup.last(machine, "row focused") != "Network Stack Configuration":
        opened.append(setup.open_page(machine, ".*"))
        machine.press("esc")
        machine.wait_for("page shown: Advanced$")
        machine.press("up")
        machine.wait_for("row focused")
    assert len(set(opened)) >= 7


def test_a_program_shows_its_forms_six_times_with_level_memory_use(machine):
    machine.add_disk({REMOVABLE_LOADER: FIRMWARE / "guest/form_sender.efi"})
    machine.variables.set("Timeout", b"\0\0")
    machine.power_on()
    free_pages = []
    for _ in range(6):
        machine.wait_for("setup ready")
        assert setup.open_page(machine, "More") == "Guest Driver\\Second Form"
        machine.press("esc")
        machine.wait_for("page shown")
        machine.press("esc")
        machine.wait_for("box shown")
        machine.press("enter")
        free_pages.append(int(machine.wait_for(r"form sent: success, free pages: (\d+)")[1]))
    # The pool hands out whole pages and keeps a few that are partly used.
    assert free_pages[1] - free_pages[-1] < 32, free_pages


SCREENSHOTS = BUILD / "screenshots"
FORM_VALUES = (500, 110, 830, 690)
TALLER_THAN_A_ROW = 60


def open_picker(machine, path):
    """Enter opens the editor of the focused picker; returns where it lies, found as what changed on the screen."""
    before = machine.screenshot().crop(FORM_VALUES)
    machine.press("enter")

    def editor(screen):
        box = ImageChops.difference(screen.crop(FORM_VALUES), before).getbbox()
        return box if box and box[3] - box[1] > TALLER_THAN_A_ROW else None

    machine.wait_for_screen(editor, "the editor")
    box = editor(machine.settled_screen(path))
    return (box[0] + FORM_VALUES[0], box[1] + FORM_VALUES[1], box[2] + FORM_VALUES[0], box[3] + FORM_VALUES[1])


def press_in(machine, area, *keys):
    """Each key waits for the one before to change the editor, since setup drops type-ahead."""
    for key in keys:
        before = machine.screenshot().crop(area)
        machine.press(key)
        machine.wait_for_screen(lambda screen: ImageChops.difference(screen.crop(area), before).getbbox(), key)


def test_the_clock_is_set_and_left_alone_with_the_keys_of_its_pickers(machine):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Main")
    setup.focus_row(machine, "System Date")
    machine.skip_diagnostics()
    editor = open_picker(machine, SCREENSHOTS / "date_picker_open.png")
    # A day on, then Tab past the three fields to "Set", and Enter on it.
    press_in(machine, editor, "up", "tab", "tab", "tab")
    machine.settled_screen(SCREENSHOTS / "date_picker_on_set.png")
    machine.press("enter")
    assert machine.wait_for("setting changed: System Date: (.*)")[1] == "success"

    setup.focus_row(machine, "System Time")
    machine.skip_diagnostics()
    editor = open_picker(machine, SCREENSHOTS / "time_picker_open.png")
    # An hour on, then to "Set", and Right from there to "Cancel".
    press_in(machine, editor, "up", "tab", "tab", "tab", "right")
    machine.settled_screen(SCREENSHOTS / "time_picker_on_cancel.png")
    machine.press("enter")
    assert machine.wait_for("setting changed: System Time: (.*)")[1] != "success"


# On the Main tab: the value of System Date, and in its open editor the year's upward arrow and "Set".
DATE_VALUE, YEAR_UP, SET_BUTTON = (655, 466), (647, 469), (739, 478)


def test_the_date_is_set_by_the_pointer_alone(machine):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Main")
    closed = machine.screenshot().crop(FORM_VALUES)

    def is_open(screen):
        box = ImageChops.difference(screen.crop(FORM_VALUES), closed).getbbox()
        return box and box[3] - box[1] > TALLER_THAN_A_ROW

    machine.skip_diagnostics()
    machine.click(*DATE_VALUE, count=2)
    machine.wait_for("row focused: System Date")
    machine.wait_for_screen(is_open, "the editor")
    before = machine.screenshot()
    machine.click(*YEAR_UP)
    machine.wait_for_screen(lambda screen: ImageChops.difference(screen, before).getbbox(), "the next year")
    machine.settled_screen(SCREENSHOTS / "date_picker_by_pointer.png")
    machine.click(*SET_BUTTON)
    assert machine.wait_for("setting changed: System Date: (.*)")[1] == "success"
