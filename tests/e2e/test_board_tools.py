"""The board's own tools: the flash tool, which writes a signed update and restarts in it, the screen capture and the
tuning profiles on a USB stick."""

import io
import time

import pytest
from PIL import Image, ImageChops

from tests.e2e import setup_screens as setup
from tools.virtual_board import FIRMWARE, SAMPLE_LOADER

UPDATE = FIRMWARE / "update.CAP"
POINTER_AREA = 32 * 32
# The page itself: below the clock and left of the hardware monitor, whose readings change while the test looks.
STILL_PART = (0, 80, 836, 768)


def area(box):
    left, top, right, bottom = box
    return (right - left) * (bottom - top)


def still_page(machine, quiet=0.5):
    """The page once it has not changed for a while; the readings beside it never stop changing."""
    page = [machine.screenshot().crop(STILL_PART)]

    def unchanged():
        time.sleep(quiet)
        latest = machine.screenshot().crop(STILL_PART)
        same, page[0] = latest == page[0], latest
        return same

    machine.wait_until(unchanged, "a still page")
    return page[0]


def junk():
    return b"\x55" * 70_000


def tampered():
    """The update with one bit of its payload flipped, after it was signed."""
    damaged = bytearray(UPDATE.read_bytes())
    damaged[len(damaged) // 2] ^= 0x01
    return bytes(damaged)


def open_flash_tool(machine):
    setup.open_tab(machine, "Tool")
    setup.open_row(machine, "Velmora Plim Flash Utility")
    version = machine.wait_for("flash tool shown: version (.*)")[1]
    machine.wait_for("update method popup shown")
    # The first press selects the storage devices, and the second goes on with them.
    machine.press_read("enter", "enter")
    return version


def choose_file_in_folder(machine, folder):
    """From the list of drives: the stick, then the folder, then the one file in it."""
    machine.press("enter")
    machine.wait_for(r"folder shown: fs0:\\$")
    machine.press("enter")
    machine.wait_for(rf"folder shown: fs0:\\{folder}\\")
    machine.press_read("down")
    machine.press("enter")
    machine.wait_for("box shown: .*: Do you want to read this file?")
    machine.press("enter")


def test_a_signed_update_is_flashed_and_the_board_restarts_in_it_with_its_settings(machine):
    machine.add_stick({"BIOS/NEW.CAP": UPDATE.read_bytes()})
    setup.preset(machine, "Setup", **{"sataHotPlug[1]": 1})
    setup.enter_advanced_mode(machine)
    running = open_flash_tool(machine)

    choose_file_in_folder(machine, "BIOS")
    information = machine.wait_for(r"box shown: .*: BIOS information:\s+Model: (.*)\s+Ver\. (\d+)")
    assert int(information[2]) > int(running)
    machine.press("enter")
    machine.wait_for("flashing")
    machine.wait_for("box shown: : Update successfully! System will be reset!")

    setup.press_del(machine)
    assert open_flash_tool(machine) == information[2]
    assert setup.stored(machine, "Setup", "sataHotPlug[1]") == 1


def test_a_capsule_handed_over_at_power_on_is_flashed_unasked(machine):
    machine.hardware.capsule = UPDATE
    setup.prepare_advanced_mode(machine)
    machine.power_on()
    running = machine.wait_for("flash tool shown: version (.*)")[1]
    machine.wait_for("flashing")
    written = machine.wait_for("flash written: version (.*)")[1]
    assert int(written) > int(running)

    setup.press_del(machine)
    assert open_flash_tool(machine) == written


def test_a_recovery_start_opens_the_tool_and_leaving_it_resets(machine):
    machine.hardware.recovery = True
    machine.power_on()
    machine.wait_for("flash tool shown")
    machine.press("esc")
    machine.wait_for("box shown: .*: Do you want to leave Plim Flash?")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    machine.wait_for("resetting")
    machine.wait_for("waiting for hot keys")


@pytest.mark.parametrize("image, refusal", [
    (junk, "Selected file is not a UEFI BIOS!"),
    (tampered, "Selected file is not a proper BIOS!"),
], ids=["junk", "tampered"])
def test_a_refused_file_leaves_the_flash_alone_and_the_tool_usable(machine, image, refusal):
    machine.add_stick({"BIOS/NEW.CAP": image()})
    code = machine.hardware.code.read_bytes()
    setup.enter_advanced_mode(machine)
    open_flash_tool(machine)

    choose_file_in_folder(machine, "BIOS")
    machine.wait_for(f"box shown: .*: {refusal}")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    machine.wait_for("box closed")  # Setup drops the keys that wait behind the one it reads.
    machine.press("esc")
    machine.wait_for("box shown: .*: Do you want to leave Plim Flash?")
    machine.press("enter")
    machine.wait_for("flash tool left")
    assert machine.hardware.code.read_bytes() == code


def test_f12_asks_for_a_stick_and_saves_the_screen_as_it_was_before_the_popup(machine):
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Boot")
    machine.press("f12")
    machine.wait_for("box shown: Screen Capture Failed: Please ensure that USB flash drive")
    setup.wait_for_dialog(machine)
    machine.press("enter")

    stick = machine.add_stick()
    machine.wait_for_screen(lambda screen: not setup.shows_dialog(screen), "the box to go")
    screen = still_page(machine)
    machine.press("f12")
    machine.wait_for("capture popup shown: 1 drives")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    name = machine.wait_for(r"box shown: Screen Capture Successfully: Image saved in fs\d+:\\(\w+\.BMP)")[1]
    picture = stick.read(name)
    assert len(picture) == 3_145_782
    with Image.open(io.BytesIO(picture)) as file:
        saved = file.convert("RGB")
    # The pointer is drawn over the screen, not into it.
    differing = ImageChops.difference(saved.crop(STILL_PART), screen).getbbox()
    assert differing is None or area(differing) <= POINTER_AREA


def open_profile_page(machine):
    setup.open_tab(machine, "Tool")
    setup.open_row(machine, "Velmora Tuning Profile")
    machine.wait_for("profile page shown")


def answer_box(machine, message):
    machine.wait_for(f"box shown: .*{message}")
    setup.wait_for_dialog(machine)
    machine.press_read("enter")


def save_as(machine, chord, name):
    machine.press(chord)
    machine.wait_for("edit box shown")
    setup.wait_for_dialog(machine)
    machine.press_read(*name, "enter")


def leave_profile_page(machine):
    machine.press("esc")
    answer_box(machine, "Do you want to exit Tuning Profile?")
    machine.wait_for("profile page left")


def test_a_profile_on_a_stick_brings_a_setting_back_and_the_list_names_it(machine):
    stick = machine.add_stick()
    setup.preset(machine, "Setup", **{"sataHotPlug[1]": 1})
    setup.enter_advanced_mode(machine)
    open_profile_page(machine)
    save_as(machine, "f2", "MYOC")
    answer_box(machine, r"BIOS settings saved: fs0:\\MYOC\.CMO")
    save_as(machine, "ctrl+f2", "MYOC")
    answer_box(machine, r"BIOS settings saved: fs0:\\MYOC_setting\.txt")
    leave_profile_page(machine)
    listing = stick.read("MYOC_setting.txt").decode("utf-16")
    assert "\r\nSATA6G_2 [Enabled]\r\n" in listing

    machine.power_off()
    setup.preset(machine, "Setup", **{"sataHotPlug[1]": 0})
    machine.power_on()
    setup.press_del(machine)
    open_profile_page(machine)
    machine.press("enter")
    answer_box(machine, "Do you want to load the BIOS settings?")
    answer_box(machine, "BIOS settings loaded successfully!")
    leave_profile_page(machine)
    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    assert setup.stored(machine, "Setup", "sataHotPlug[1]") == 1


# A stick that is full takes the name of a new file but none of its bytes; one that is write-protected takes nothing.
# Either way the diagnostics name the cause, whatever the box says.
VOLUME_FULL, WRITE_PROTECTED = "error 11", "error 8"


@pytest.mark.parametrize("read_only, cause, capture_box, profile_box", [
    (False, VOLUME_FULL, "USB flash drive is out of resources.", "Tuning Profile failed to save the profile."),
    (True, WRITE_PROTECTED, "USB flash drive with NTFS format is not supported.",
     "USB flash drive with NTFS format is not supported."),
], ids=["full", "write-protected"])
def test_a_capture_or_profile_that_cannot_be_written_leaves_the_stick_as_it_was(machine, read_only, cause,
                                                                                  capture_box, profile_box):
    stick = machine.add_stick({"OLD.CMO": b"an older profile"}, read_only=read_only, megabytes=16)
    if not read_only:
        stick.fill()
    files = {name: stick.read(name) for name in stick.names()}
    setup.enter_advanced_mode(machine)

    machine.press("f12")
    machine.wait_for("capture popup shown: 1 drives")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    machine.wait_for(rf"fs\d+:\\\d+\.BMP not written: {cause}")
    answer_box(machine, f"Screen Capture Failed: {capture_box}")

    open_profile_page(machine)
    save_as(machine, "f2", "MYOC")
    machine.wait_for(rf"fs\d+:\\MYOC\.CMO not written: {cause}")
    answer_box(machine, profile_box)
    if read_only:  # A drive that takes no file closes the page.
        machine.wait_for("profile page left")
    else:
        leave_profile_page(machine)

    machine.power_off()
    assert {name: stick.read(name) for name in stick.names()} == files


def shows_a_text_console(screen):
    return all(screen.getpixel(point) == (0, 0, 0) for point in ((512, 400), (800, 700), (10, 760)))


def test_both_shells_of_the_tool_tab_start_and_give_the_screen_back(machine):
    machine.add_stick({"Shellx64.efi": SAMPLE_LOADER, "name.txt": "shell on the stick"})
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Tool")

    setup.focus_row(machine, "Launch Built-in EFI Shell")
    tool_tab = still_page(machine)
    machine.press("enter")
    shell = machine.wait_for_screen(shows_a_text_console, "the shell")
    machine.press("esc")
    machine.wait_for_screen(lambda screen: screen != shell, "the shell's prompt")
    machine.press_each(*"exit")
    machine.press("enter")
    machine.wait_until(lambda: still_page(machine) == tool_tab, "the Tool tab as it was")

    setup.focus_row(machine, "Launch EFI Shell from USB Drives")
    tool_tab = still_page(machine)
    machine.press("enter")
    machine.wait_for("loader started: shell on the stick")
    machine.press("enter")
    machine.wait_until(lambda: still_page(machine) == tool_tab, "the Tool tab as it was")


def test_without_a_shell_on_any_drive_the_tool_tab_says_that_none_was_found(machine):
    machine.add_stick({"notes.txt": "no shell here"})
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Tool")
    setup.open_row(machine, "Launch EFI Shell from USB Drives")
    machine.wait_for("box shown: WARNING: No EFI shell was found. Copy Shell.efi or Shellx64.efi to the top folder")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    machine.wait_until(lambda: not setup.shows_dialog(machine.screenshot()), "the warning to close")
