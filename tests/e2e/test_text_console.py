"""The boot console services as another driver uses them, and the password prompts in front of setup and the drives."""

from tests.e2e.machine import bootable
from tests.e2e.passwords import answer, dismiss, install_passwords, lock_first_disk


def paused(machine, where):
    machine.wait_for(f"client paused: {where}")
    screen = machine.screenshot()
    machine.press("spc")
    return screen


def test_another_driver_uses_every_console_service(machine):
    machine.change_firmware(add=["console_client"])
    machine.variables.set("Timeout", b"\x3c\0")
    machine.power_on()
    machine.wait_for("client: text success, progress success")
    logo = paused(machine, "logo")
    assert logo.getpixel((500, 656)) == (192, 192, 192) and logo.getpixel((600, 656)) == (0, 0, 0)

    machine.wait_for("text box shown: Question")
    machine.press_each("right", "enter")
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
    machine.press_each("x", "esc")
    machine.wait_for("client: input error 21, 'admin' ''")
    machine.wait_for("input dialog shown")
    machine.press_each("s", "tab", "7", "enter")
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
