"""Takes the README's pictures of the virtual board: python3 -m tests.e2e.screenshots [folder]"""

import sys
from pathlib import Path

from PIL import Image

from tests.e2e import setup_screens as setup
from tests.e2e.machine import Machine, bootable
from tools.virtual_board import FIRMWARE

FOLDER = Path(__file__).resolve().parents[2] / "docs" / "screenshots"
# Few enough to keep the files small, enough for the theme's shades.
COLOURS = 128
# Where the pointer hides for a picture: over the sensor panel, which has nothing to hover; in the easy mode, over the
# empty corner of the memory card.
PARKED_POINTER, EASY_MODE_POINTER = (1000, 660), (620, 340)


def save(machine, folder, name):
    screen = machine.settled_screen()
    screen.quantize(COLOURS, Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(folder / name, optimize=True)


def take(folder):
    folder.mkdir(parents=True, exist_ok=True)
    with Machine() as machine:
        machine.add_disk(bootable("A"))
        machine.add_stick({"BIOS/UPDATE.CAP": (FIRMWARE / "update.CAP").read_bytes()})
        setup.prepare_advanced_mode(machine)
        machine.power_on()
        machine.wait_for("logo shown")
        save(machine, folder, "power_on.png")
        setup.press_del(machine)
        machine.move(*PARKED_POINTER)

        setup.open_tab(machine, "Advanced")
        save(machine, folder, "advanced_mode.png")

        machine.press("f3")
        machine.wait_for("tree map shown")
        save(machine, folder, "favourites.png")
        machine.press("esc")

        setup.open_tab(machine, "Tuning")
        setup.edit_row(machine, "Memory Frequency", "+")
        machine.press("f10")
        machine.wait_for("list shown: Save & reset")
        save(machine, folder, "dialog.png")
        machine.press("esc")

        machine.press("f6")
        machine.wait_for("fan tuning shown")
        save(machine, folder, "fan_tuning.png")
        machine.press("esc")

        machine.press("f7")
        machine.wait_for("easy mode shown")
        machine.move(*EASY_MODE_POINTER)
        save(machine, folder, "easy_mode.png")
        machine.move(*PARKED_POINTER)
        machine.press("f7")
        machine.wait_for("page shown")

        setup.open_tab(machine, "Tool")
        setup.open_row(machine, "Velmora Plim Flash Utility")
        machine.wait_for("update method popup shown")
        machine.press_read("enter", "enter")  # The first press chooses the stick, the second goes on.
        save(machine, folder, "flash_tool.png")


take(Path(sys.argv[1]) if len(sys.argv) > 1 else FOLDER)
