"""The dialogs of the graphical setup: the boot menus, passwords, the clock, and those that other drivers open."""

import struct

import pytest

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tests.e2e.passwords import answer, dismiss, install_passwords

PLIM_UPDATE_VENDOR = "96569704-FCF8-4D11-9972-95C0E1FF65B7"
BOOT_TO_FIRMWARE_UI = struct.pack("<Q", 1)
CLOCK = (120, 58)


def press_f8(machine):
    machine.wait_for("waiting for hot keys")
    machine.press("f8")
    machine.wait_for("menu shown: Please select boot device:")
    setup.wait_for_dialog(machine)


def test_f8_at_power_on_boots_the_row_that_was_chosen(machine):
    for name in "ABC":
        machine.add_disk(bootable(name))
    setup.enter_advanced_mode(machine)
    machine.power_off()
    a, b, c, shell = struct.unpack("<4H", machine.variables.get("BootOrder"))
    machine.variables.set("BootOrder", struct.pack("<4H", c, a, b, shell))

    machine.power_on()
    for keys, loader in (["enter"], "C"), (["down", "down", "enter"], "B"), (["esc"], "C"):
        press_f8(machine)
        machine.press_read(*keys)
        assert machine.wait_for("loader started: (.*)")[1] == loader
        machine.reset()
    press_f8(machine)
    machine.press_read("end", "enter")
    assert machine.wait_for("setup ready|option started")[0] == "setup ready"


def open_security_page(machine):
    assert setup.open_page(machine, "Security") == "Main\\Security"


def fill_password_dialog(machine, *fields):
    machine.wait_for("password dialog shown")
    setup.wait_for_dialog(machine)
    for text in fields:
        machine.press_read(*text, "enter")
    machine.press("enter")


def confirm(machine, message):
    machine.wait_for(f"box shown: .*: {message}$")
    machine.press("enter")


def test_setup_passwords_are_set_and_cleared(machine):
    setup.enter_advanced_mode(machine)
    open_security_page(machine)
    setup.open_row(machine, "Set Administrator Password")
    fill_password_dialog(machine, "abc", "abd")
    confirm(machine, "Invalid Password")
    fill_password_dialog(machine, "abc", "abc")
    machine.wait_for("password changed: success")
    setup.open_row(machine, "Set User Password")
    fill_password_dialog(machine, "usr", "usr")
    machine.wait_for("password changed: success")
    setup.save_and_reset(machine)

    answer(machine, "ABC")
    setup.press_del(machine)
    open_security_page(machine)
    setup.open_row(machine, "Set User Password")
    fill_password_dialog(machine, "abc", "", "")
    confirm(machine, r"Invalid Current Password\. Retry\?")
    fill_password_dialog(machine, "usr", "", "")
    confirm(machine, r"Clear Old Password\. Continue\?")
    machine.wait_for("password changed: success")
    setup.save_and_reset(machine)

    assert machine.wait_for("waiting for hot keys|password asked")[0] == "waiting for hot keys"
    machine.press("del")
    answer(machine, "usr")
    dismiss(machine, "Invalid Password")
    answer(machine, "ABC")
    machine.wait_for("setup ready")


@pytest.mark.parametrize("way_in", ["f8", "OsIndications", "EnterPlimUpdate"])
def test_every_way_into_setup_asks_for_the_administrator_password(machine, way_in):
    setup.prepare_advanced_mode(machine)
    install_passwords(machine, administrator="abc")
    if way_in == "OsIndications":
        machine.variables.set(way_in, BOOT_TO_FIRMWARE_UI)
    elif way_in == "EnterPlimUpdate":
        machine.variables.set(way_in, b"\1", PLIM_UPDATE_VENDOR)
    machine.power_on()
    if way_in == "f8":
        machine.wait_for("waiting for hot keys")
        machine.press("f8")

    past_the_prompt = "menu shown|page shown|setup ready"
    assert machine.wait_for(f"password box shown|{past_the_prompt}")[0] == "password box shown"
    answer(machine, "abc")
    machine.wait_for(past_the_prompt)


def open_drive_password(machine, refusal=None):
    """Opens the drive's page, confirming the box that picking the drive gives, if one is expected."""
    setup.open_tab(machine, "Main")
    open_security_page(machine)
    setup.open_row(machine, "P0:.*")
    if refusal:
        confirm(machine, refusal)
    machine.wait_for("page shown")
    setup.open_row(machine, "Set User Password")


def test_a_drive_password_is_set_and_cleared_until_the_drive_is_frozen(machine):
    machine.add_disk(bootable("A"))
    setup.enter_advanced_mode(machine)
    open_drive_password(machine)
    fill_password_dialog(machine, "secret", "secret")
    machine.wait_for("password changed: success")
    setup.save_and_reset(machine)

    answer(machine, "SECRET")
    setup.press_del(machine)
    flash = machine.hardware.variables.read_bytes().upper()
    assert b"SECRET" not in flash and "SECRET".encode("utf-16-le") not in flash
    open_drive_password(machine)
    fill_password_dialog(machine, "secret", "", "")
    machine.wait_for("password changed: success")
    machine.reset()

    assert machine.wait_for("waiting for hot keys|password asked")[0] == "waiting for hot keys"
    machine.press("del")
    machine.wait_for("setup ready")
    setup.open_tab(machine, "Boot")
    setup.open_row(machine, "SATA drive.*")
    machine.wait_for("loader started: A")
    machine.press("enter")
    machine.wait_for("option returned")
    # From the hand-over on, the drive's state cannot be stored until the next reset, and picking the drive says so.
    open_drive_password(machine, r"The settings could not be saved\.\s+\(EFI_WRITE_PROTECTED\)")
    fill_password_dialog(machine, "late", "late")
    confirm(machine, r"The password could not be changed\.")


def test_the_clock_opens_its_popup_and_save_sets_it(machine):
    setup.enter_advanced_mode(machine)
    machine.click(*CLOCK)
    machine.wait_for("date and time shown")
    setup.wait_for_dialog(machine)
    machine.press_read("1", "right", *"31", "right", *"2024", "right", "2", "down", *"12", "down", "enter")
    machine.wait_for("clock set: success")
    now = machine.qmp("qom-get", path="/machine", property="rtc-time")
    assert (now["tm_year"] + 1900, now["tm_mon"] + 1, now["tm_mday"], now["tm_hour"]) == (2024, 2, 29, 12)


def test_a_repair_shows_its_progress_asks_for_a_name_and_leads_to_the_drivers_form(machine):
    machine.change_firmware(add=["ailing_array"])
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Advanced")
    setup.open_page(machine, "Driver Health")
    setup.open_page(machine, "Array Driver +Repair Required")
    setup.open_row(machine, "Mirror +Repair Required")
    machine.wait_for("progress shown: Rebuilding")
    machine.wait_for("array rebuilt: success")
    machine.wait_for("edit box shown: Edit Box")
    setup.wait_for_dialog(machine)
    machine.press_read(*"-2", "enter")
    machine.wait_for("array named: data-2$")
    machine.wait_for("box shown: Driver Health: .*One disk was out of step")
    machine.press("enter")
    machine.wait_for("page shown: .*Guest")
