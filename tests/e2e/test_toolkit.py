"""The graphical toolkit by itself, drawing and taking input in the firmware."""

from PIL import ImageChops

PAGE, FOCUSED = (0x10, 0x20, 0x30), (0x00, 0x60, 0xC0)
ROW_HEIGHT = 32


def focused_rows(screen):
    return [row for row in range(20) if screen.getpixel((600, row * ROW_HEIGHT + 16)) == FOCUSED]


def test_it_draws_and_takes_keys_and_the_pointer(machine):
    machine.replace_setup_with("toolkit")
    machine.power_on()
    machine.wait_for("timer ran")
    machine.move(900, 700)
    machine.wait_for_screen(lambda screen: len(screen.crop((890, 690, 940, 740)).getcolors()) > 1)
    first = machine.settled_screen()
    assert focused_rows(first) == [0]
    assert first.getpixel((800, 100)) == PAGE
    assert len(first.crop((12, 40, 200, 56)).getcolors(4096)) > 32  # The many shades of smooth text.

    machine.press("down")
    machine.wait_for_screen(lambda screen: focused_rows(screen) == [1])
    machine.scroll(1)
    machine.wait_for_screen(lambda screen: focused_rows(screen) == [2])
    machine.click(100, 7 * ROW_HEIGHT + 5)
    machine.wait_for("clicked row 7")
    machine.wait_for_screen(lambda screen: focused_rows(screen) == [7])

    # Back where it began, nothing is left of the pointer's way or of the focus.
    machine.click(100, 5)
    machine.move(900, 700)
    machine.wait_for_screen(lambda screen: ImageChops.difference(screen, first).getbbox() is None)
    machine.press("esc")
    assert machine.wait_for("test driver done: (.*)")[1] == "success"
