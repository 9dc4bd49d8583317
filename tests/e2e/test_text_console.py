"""The boot console services as another driver uses them, and the password prompts in front of setup and the drives."""

import hashlib

from tests.e2e.machine import bootable

BOOT_ONLY = 3
PASSWORDS_VENDOR = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
DRIVE_LOCK_VENDOR = "2B7C5E19-64D8-4A03-B1F7-8E90C4D35A62"
FIRST_DISK_LOCK = "DriveLock-QM00001"
NATIVE_LOGO = b"\2"


def install_passwords(machine, user="", administrator=""):
    """As a factory tool would: in plain upper case."""
    fields = b"".join(text.upper().encode("utf-16-le").ljust(40, b"\0") for text in (user, administrator))
    machine.variables.set("QELNIMBETSetup", fields + NATIVE_LOGO, PASSWORDS_VENDOR, BOOT_ONLY)


def lock_first_disk(machine, password):
    digest = hashlib.sha256(FIRST_DISK_LOCK.encode("utf-16-le") + password.upper().encode().ljust(33, b"\0")).digest()
    machine.variables.set(FIRST_DISK_LOCK, digest + bytes(32), DRIVE_LOCK_VENDOR, BOOT_ONLY)


def answer(machine, password):
    machine.wait_for("password asked")
    machine.press(*password, "enter")


def dismiss(machine, message):
    machine.wait_for(f"password message: {message}$")
    machine.press("enter")


def paused(machine, where):
    machine.wait_for(f"client paused: {where}")
    screen = machine.screenshot()
    machine.press("spc")
    return screen


def press_each(machine, *keys):
    """Boxes drop type-ahead, so each key waits until the one before has changed the screen."""
    for key in keys:
        before = machine.screenshot()
        machine.press(key)
        machine.wait_for_screen(lambda screen: screen != before)


def test_another_driver_uses_every_console_service(machine):
    machine.change_firmware(add=["console_client"])
    machine.variables.set("Timeout", b"\x3c\0")
    machine.power_on()
    machine.wait_for("client: text success, progress success")
    logo = paused(machine, "logo")
    assert logo.getpixel((500, 656)) == (192, 192, 192) and logo.getpixel((600, 656)) == (0, 0, 0)

    machine.wait_for("text box shown: Question")
    press_each(machine, "right", "enter")
    machine.wait_for("client: answer 1")
    machine.wait_for("text box shown: Warning")
    machine.press("f1")
    machine.wait_for("client: hot key 11")
    assert paused(machine, "info box") != logo
    machine.wait_for("text box closed: Brief")
    assert paused(machine, "boxes gone") == logo

    machine.wait_for("menu shown: Choose a volume")
    for item in 29, 27:
        machine.press("up")
        machine.wait_for(f"menu selection: {item}")
    machine.press("enter")
    machine.wait_for("client: menu success, item 27")
    assert paused(machine, "menu gone") == logo

    machine.wait_for("client: text screen success")
    machine.wait_for("client: attribute 14, cursor 26,2")
    messages = paused(machine, "messages")

    machine.wait_for("input dialog shown")
    press_each(machine, "x", "esc")
    machine.wait_for("client: input error 21, 'admin' ''")
    machine.wait_for("input dialog shown")
    press_each(machine, "s", "tab", "7", "enter")
    machine.wait_for("client: input success, 'admins' '7'")
    assert paused(machine, "dialog gone") == messages


def test_nothing_boots_without_a_password(machine):
    install_passwords(machine, user="usr", administrator="abc")
    machine.add_disk(bootable("A"))
    machine.power_on()
    machine.wait_for("password box shown: Enter Password")
    for wrong in "", "ab":
        answer(machine, wrong)
        dismiss(machine, "Invalid Password")
    answer(machine, "abcd")
    machine.wait_for("halted: no valid password")
    assert "devices connected" not in machine.diagnostics

    machine.reset()
    answer(machine, "ABC")
    machine.wait_for("access granted: administrator")
    machine.wait_for("waiting for hot keys")
    machine.press("del")
    machine.wait_for("entering setup")


def test_a_user_unlocks_the_computer_and_its_drive_and_boots_past_setup(machine):
    install_passwords(machine, user="usr", administrator="abc")
    lock_first_disk(machine, "disk")
    machine.add_disk(bootable("Locked"))
    machine.add_disk(bootable("Open"))
    machine.power_on()
    answer(machine, "usr")
    machine.wait_for("password box shown: P0:Virtual Disk 1")
    answer(machine, "wrong")
    dismiss(machine, "Invalid Password")
    answer(machine, "disk")
    machine.wait_for("devices connected")
    machine.press("del")
    machine.wait_for("drives frozen")
    machine.wait_for("loader started: Locked")
    assert "entering setup" not in machine.diagnostics

    machine.reset()
    answer(machine, "usr")
    machine.wait_for("password asked")
    machine.press("esc")
    dismiss(machine, "Invalid Password. HDD is Locked")
    machine.wait_for("loader started: Open")
