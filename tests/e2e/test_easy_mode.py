"""The easy mode, which setup opens with from the factory: its readings, F7, and the choices that F10 keeps."""

import struct
import time

import pytest
from PIL import ImageDraw

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable

FIRST_BOOT_ROW, SECOND_BOOT_ROW = (862, 400), (862, 446)
NEXT_PRESET = (978, 218)
PRESET_NAME = (770, 262, 974, 290)
OPTIMAL = 2
PROFILE_LIST, FIRST_PROFILE = (626, 269), (587, 300)
PROFILE_CHOICES = (547, 340, 707, 375)  # The last rows of the list, below the chosen profile's description.
PROFILE_1 = 2  # As the memory settings store it.


# As the language list has them.
LANGUAGES = ("en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR")
LANGUAGE_BUTTON = (245, 58)
PARKED_POINTER = (1015, 760)
# What moves on its own: the clock with the button beside it, which keeps the look of a click, the corner lights, the
# readings and the fans; on the Main tab also the date and time and the monitor's readings.
EASY_MODE_MOTION = ((0, 40, 300, 78), (654, 0, 1024, 80), (0, 688, 370, 768), (430, 90, 532, 116),
                    (330, 118, 532, 202), (548, 114, 714, 142), (548, 168, 714, 196), (22, 456, 56, 590),
                    (200, 456, 354, 590))
MAIN_TAB_MOTION = ((0, 40, 300, 78), (654, 0, 1024, 80), (506, 452, 808, 518), (940, 150, 1024, 560))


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


def still_parts(screen, motion):
    still = screen.copy()
    for box in motion:
        ImageDraw.Draw(still).rectangle(box, fill=(0, 0, 0))
    return still


def steady(machine, motion):
    """The screen's still parts once two screenshots in a row agree on them."""
    latest = still_parts(machine.screenshot(), motion)

    def agrees():
        nonlocal latest
        time.sleep(0.2)
        previous, latest = latest, still_parts(machine.screenshot(), motion)
        return latest == previous

    machine.wait_until(agrees, "a steady screen")
    return latest


def settled(machine, motion):
    """The still parts once two steady screens in a row are the same: on a busy host the board can take a while to
    draw a page or the pointer where it was asked to, and two screenshots may agree on a screen that is yet to come."""
    latest = steady(machine, motion)

    def repeats():
        nonlocal latest
        previous, latest = latest, steady(machine, motion)
        return latest == previous

    machine.wait_until(repeats, "a settled screen")
    return latest


def enter_easy_mode_in(machine, language):
    machine.variables.set("PlatformLang", language.encode() + b"\0")
    enter_easy_mode(machine)
    machine.move(*PARKED_POINTER)


def to_main_tab_and_back(machine, on_main_tab=lambda: None):
    # A language chosen in the easy mode builds the page behind it again; its line is not the answer to F7.
    machine.skip_diagnostics()
    machine.press("f7")
    machine.wait_for("page shown")
    machine.move(*PARKED_POINTER)
    seen = on_main_tab()
    machine.skip_diagnostics()
    machine.press("f7")
    machine.wait_for("easy mode shown")
    machine.move(*PARKED_POINTER)
    return seen


def choose_language(machine, shown, language):
    machine.click(*LANGUAGE_BUTTON)
    machine.wait_for("language list shown")
    steps = LANGUAGES.index(language) - LANGUAGES.index(shown)
    machine.press_read(*["down" if steps > 0 else "up"] * abs(steps), "enter")
    assert machine.wait_for("language set: (.*)")[1] == language
    machine.move(*PARKED_POINTER)


@pytest.mark.parametrize("language", LANGUAGES)
def test_a_language_chosen_from_its_list_reaches_every_text_of_the_easy_mode_and_the_main_tab(machine, language):
    enter_easy_mode_in(machine, language)
    built = settled(machine, EASY_MODE_MOTION)
    built_main = to_main_tab_and_back(machine, lambda: settled(machine, MAIN_TAB_MOTION))
    machine.power_off()

    # Switched twice from English, with F7 there and back in between: the screens are those built in the language.
    first = LANGUAGES[LANGUAGES.index(language) - 1]
    enter_easy_mode_in(machine, "en-US")
    if first != "en-US":
        choose_language(machine, "en-US", first)
    to_main_tab_and_back(machine)
    choose_language(machine, first, language)
    machine.wait_until(lambda: steady(machine, EASY_MODE_MOTION) == built, f"the easy mode in {language}")
    to_main_tab_and_back(machine, lambda: machine.wait_until(
        lambda: steady(machine, MAIN_TAB_MOTION) == built_main, f"the Main tab in {language}"))
