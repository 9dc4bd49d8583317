"""The gallery of widgets in the firmware, and the board's on-screen keyboard."""

from PIL import ImageChops

from tests.e2e.setup_screens import enter_advanced_mode
from tools.virtual_board import fit_optional_module

KEY_PITCH, ROW_PITCH = 40, 30


def strike(machine, origin, *keys):
    """Clicks keys of the on-screen keyboard, given by column and row."""
    for column, row in keys:
        machine.click(origin[0] + int(column * KEY_PITCH) + 20, origin[1] + row * ROW_PITCH + 16)


def start_gallery(machine):
    machine.replace_setup_with("gallery")
    machine.power_on()
    lost = machine.wait_for(r"pages lost: (-?\d+), timers: (\d+), animations: (\d+)")
    machine.wait_for("gallery shown")
    return [int(count) for count in lost.groups()]


def test_the_gallery_leaks_nothing_and_takes_input(machine):
    pages, timers, animations = start_gallery(machine)
    # The pool takes whole pages and may keep a few. The host test of the gallery counts to the byte.
    assert pages <= 2 and (timers, animations) == (0, 0)

    # Setup drops a key that arrives while it is busy with another, so each waits for what the last one shows. A click
    # gives the date picker the focus, and Enter opens its editor.
    picker, day = (702, 112, 964, 136), (712, 156, 758, 180)
    for act, area in ((lambda: machine.click(800, 124), picker), (lambda: machine.press("enter"), day),
                      (lambda: machine.press("up"), day)):
        before = machine.screenshot().crop(area)
        act()
        machine.wait_for_screen(lambda screen: ImageChops.difference(screen.crop(area), before).getbbox())
    machine.press("enter")
    machine.wait_for("gallery: date 02/29/2024")
    machine.drag((90, 364), (90, 320))
    machine.wait_for("gallery: order 1,0,2,3,4,5,")
    machine.drag((178, 672), (220, 600))
    machine.wait_for("gallery: curve")


def test_the_screen_keyboard_types_is_dragged_and_hides(machine):
    fit_optional_module(machine.hardware.code, "screen_keyboard")
    start_gallery(machine)
    machine.click(760, 92)
    machine.wait_for("input panel shown")
    number_pad = (420, 640)
    strike(machine, number_pad, (0, 2), (2, 0), (3, 3))
    machine.wait_for("input panel hidden")
    machine.wait_for("gallery: number 19")

    lower_half = (0, 400, 1024, 768)
    before = machine.screenshot().crop(lower_half)
    machine.click(900, 92)
    machine.wait_for("input panel shown")
    machine.drag((500, 595), (400, 495))
    machine.wait_for("input panel moved")
    keyboard = (120, 510)
    strike(machine, keyboard, (0, 3), (6.5, 2), (8.5, 1), (13, 2))
    machine.wait_for("gallery: text Hi")
    machine.move(900, 20)
    untouched = (0, 0, 380, 368)  # The first picture has the pointer further to the right.
    machine.wait_for_screen(
        lambda screen: ImageChops.difference(screen.crop(lower_half), before).crop(untouched).getbbox() is None)


def test_the_screen_keyboard_comes_with_a_message_box_in_setup(machine):
    keyboard, escape, hide = (220, 610), (0, 2), (13.5, 3)
    fit_optional_module(machine.hardware.code, "screen_keyboard")
    enter_advanced_mode(machine)
    assert "input panel shown" not in machine.diagnostics
    machine.press("f5")
    machine.wait_for("input panel shown")
    strike(machine, keyboard, escape)
    machine.wait_for("input panel hidden")

    machine.press("f5")
    machine.wait_for("input panel shown")
    corner = (230, 590)  # On the strip above the keys.
    strip = machine.settled_screen().getpixel(corner)
    strike(machine, keyboard, hide)
    machine.wait_for_screen(lambda screen: screen.getpixel(corner) != strip)
