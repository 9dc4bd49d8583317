"""The easy mode, which setup opens with from the factory: its readings, F7, and the choices that F10 keeps."""

import struct

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable

FIRST_BOOT_ROW, SECOND_BOOT_ROW = (862, 400), (862, 446)
NEXT_PRESET = (978, 218)
PRESET_NAME = (770, 262, 974, 290)
OPTIMAL = 2
PROFILE_LIST, FIRST_PROFILE = (626, 269), (587, 300)
PROFILE_CHOICES = (547, 340, 707, 375)  # The last rows of the list, below the chosen profile's description.
PROFILE_1 = 2  # As the memory settings store it.


def rows_of(screen):
    return screen.crop((740, 380, 990, 470))


def enter_easy_mode(machine):
    """With the factory's Setup, which opens setup in the easy mode."""
    machine.variables.set("Timeout", b"\xff\xff")
    machine.power_on()
    machine.wait_for("waiting for hot keys")
    machine.press("del")
    machine.wait_for("easy mode shown")
    machine.wait_for("setup ready")


def test_setup_opens_with_it_and_f10_keeps_a_dragged_boot_order_and_a_preset(machine):
    for name in "AB":
        machine.add_disk(bootable(name))
    enter_easy_mode(machine)
    first, second, *rest = struct.unpack(f"<{len(machine.variables.get('BootOrder')) // 2}H",
                                         machine.variables.get("BootOrder"))

    machine.press("f7")
    machine.wait_for("page shown: Main")
    machine.press("f7")
    machine.wait_for("easy mode shown")

    before = machine.settled_screen()
    machine.drag(FIRST_BOOT_ROW, (SECOND_BOOT_ROW[0], SECOND_BOOT_ROW[1] + 12))
    machine.wait_for_screen(lambda screen: rows_of(screen) != rows_of(before), "the rows in their new order")
    machine.click(*NEXT_PRESET)
    machine.wait_for_screen(lambda screen: screen.crop(PRESET_NAME) != before.crop(PRESET_NAME), "the next preset")

    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    assert struct.unpack(f"<{2 + len(rest)}H", machine.variables.get("BootOrder")) == (second, first, *rest)
    assert setup.stored(machine, "Setup", "tuningMode") == OPTIMAL


def test_a_memory_profile_chosen_in_it_is_stored_by_f10(machine):
    enter_easy_mode(machine)

    before = machine.settled_screen()
    machine.click(*PROFILE_LIST)
    machine.wait_for_screen(lambda screen: screen.crop(PROFILE_CHOICES) != before.crop(PROFILE_CHOICES), "the list")
    machine.click(*FIRST_PROFILE)
    machine.wait_for_screen(lambda screen: screen.crop(PROFILE_CHOICES) == before.crop(PROFILE_CHOICES), "it to close")

    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    assert setup.stored(machine, "VARSTORE_OCMR_SETTINGS_NAME", "profile") == PROFILE_1
