"""What everything else stands on: the image, the runtime, the dependencies and the board's input protocols."""

import lzma
import random
import zlib

import pytest
from PIL import Image, ImageChops

from tests.e2e.machine import MachineError
from tools.flash_image import FlashImage
from tools.virtual_board import FIRMWARE

NONE, RIGHT, DOUBLE_CLICK, LEFT, SCROLL_UP, SCROLL_DOWN = 0, 1, 4, 6, 7, 10


def test_the_base_firmwares_boot_manager_and_setup_are_gone():
    names = FlashImage((FIRMWARE / "code.fd").read_bytes()).names()
    assert {"HiiDatabase", "boot_manager"} <= names
    assert not names & {"BdsDxe", "UiApp", "SetupBrowser", "DisplayEngine", "LogoDxe"}


def test_the_libraries_work_inside_the_firmware(machine):
    plain = bytes(random.Random(1).choices(b"firmware", k=200_000))
    machine.add_stick({"stream.zlib": zlib.compress(plain), "stream.lzma": lzma.compress(plain, lzma.FORMAT_ALONE)})
    machine.hardware.resolution = (1280, 800)
    machine.replace_setup_with("libraries")
    machine.power_on()
    assert machine.wait_for("test driver done: (.*)")[1] == "success"
    for line in ("containers agree: 1", "freed blocks reused: 1, large blocks given back: 1",
                 f"zlib: {zlib.crc32(plain)}", f"lzma: {zlib.crc32(plain)}"):
        assert line in machine.diagnostics
    assert "missing glyph" not in machine.diagnostics

    screen = machine.screenshot()
    assert screen.size == (1024, 768)
    for top in (0, 40, 80):  # Latin, Cyrillic and CJK, each with the many greys of smooth edges.
        assert len(screen.crop((0, top, 280, top + 40)).getcolors()) > 32

    picture = Image.open(FIRMWARE / "generated/resources/pictures/2560.png").convert("RGBA")
    expected = Image.alpha_composite(Image.new("RGBA", picture.size, "black"), picture).convert("RGB")
    difference = ImageChops.difference(screen.crop((300, 10, 332, 42)), expected)
    assert max(high for _, high in difference.getextrema()) <= 1

    glow = [screen.getpixel((x, 210)) for x in (60, 90, 100, 110, 200)]
    assert glow[0] == (0, 0, 0) and glow[-1] == (0, 0, 255)
    assert sorted(set(glow)) == glow


def test_keys_and_the_tablet_reach_a_driver(machine):
    machine.replace_setup_with("input_echo")
    machine.power_on()
    machine.wait_for("listening")

    text = "The quick brown fox, 0123456789 times over: {+_+}!"  # More than any buffer on the way holds.
    machine.type(text)
    assert "".join(chr(int(machine.wait_for(r"key 0 (\d+)")[1])) for _ in text) == text
    machine.press("ctrl+f10")
    machine.wait_for("key 20 0 80000008")

    machine.click(1023, 0, "right")
    machine.click(301, 767, count=2)
    machine.scroll(2)
    machine.scroll(-1)
    assert machine.wait_for("button (.*)")[1] == f"{RIGHT} at 1023,0"
    for button in (LEFT, LEFT, DOUBLE_CLICK, SCROLL_DOWN, SCROLL_DOWN, SCROLL_UP):
        machine.wait_for(f"button {NONE} ")
        assert machine.wait_for("button (.*)")[1] == f"{button} at 301,767"

    machine.unplug("tablet")
    machine.wait_for("tablets: 0")
    machine.press("a")
    machine.wait_for("key 0 97")


@pytest.mark.crashes
@pytest.mark.parametrize("key, report", [
    ("f1", r"invalid instruction\n.*ExecuteInvalidInstruction.* at .*input_echo.cpp:\d+"),
    ("f2", r"(?s)vector::_M_range_check.*ReadBeyondVector[^\n]* at [^\n]*input_echo.cpp:\d+"),
])
def test_a_crash_is_reported_with_its_source_line(machine, key, report):
    machine.hardware.tablet = False  # The pointer protocol is there all the same.
    machine.replace_setup_with("input_echo")
    machine.power_on()
    machine.wait_for("listening")
    with pytest.raises(MachineError, match=report):
        machine.press(key)
        machine.wait_for("a line that never comes")


def test_the_firmware_and_the_harness_agree_on_the_variable_store(machine):
    machine.variables.set("Odd", b"12345", "1F0C6A52-7D34-4B0E-9C88-3A5E6D7B9012")
    machine.variables.set("ConIn", b"\x7f\xff\x04\x00")
    machine.replace_setup_with("input_echo")
    machine.power_on()
    machine.wait_for("listening")
    assert len(machine.variables.get("ConIn")) > 4
    assert machine.variables.get("Odd") == b"12345"


@pytest.mark.parametrize("platform_language, fallback", [(b"de-DE\0", "Deutsch"), (None, "English")])
def test_strings_come_from_the_hii_database_with_their_fallbacks(machine, platform_language, fallback):
    machine.variables.set("PlatformLang", platform_language)
    machine.change_firmware(add=["own_strings"])
    machine.power_on()
    assert machine.wait_for("in French: (.*)")[1] == "Français"
    assert machine.wait_for("in Italian: (.*)")[1] == fallback
    assert machine.wait_for("only in Russian: (.*)")[1] == "Привет"
