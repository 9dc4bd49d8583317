"""Finding one's way around the graphical setup, by the lines that it logs."""

import json
import re

from tools.virtual_board import FIRMWARE

TABS = ("Pinnary", "Main", "Tuning", "Advanced", "Monitor", "Boot", "Tool", "Exit")
MOST_ROWS = 60

_FACTORY = {variable["name"]: variable
            for variable in json.loads((FIRMWARE / "generated/board/settings/board.json").read_text())}

DIALOG_BAND = (0x2B, 0x2C, 0x2D)


def shows_dialog(screen):
    return screen.getpixel((10, 400)) == DIALOG_BAND


def wait_for_dialog(machine):
    """Until the band behind a dialog is on the screen, from when the dialog takes keys."""
    machine.wait_for_screen(shows_dialog)


def factory(name):
    """The board's variable as it leaves the factory: its "guid", "attributes", "data" and "members"."""
    return _FACTORY[name]


def preset(machine, name, **members):
    """Changes members of one of the board's variables, while the board is off."""
    factory = _FACTORY[name]
    value = bytearray(machine.variables.get(name, factory["guid"]) or bytes.fromhex(factory["data"]))
    for member, number in members.items():
        offset, size = factory["members"][member]
        value[offset:offset + size] = number.to_bytes(size, "little")
    machine.variables.set(name, value, factory["guid"], factory["attributes"])


def stored(machine, name, member):
    offset, size = _FACTORY[name]["members"][member]
    return int.from_bytes(machine.variables.get(name, _FACTORY[name]["guid"])[offset:offset + size], "little")


def prepare_advanced_mode(machine):
    """Makes the board wait for Del, and setup start in the advanced mode."""
    preset(machine, "Setup", startInEasyMode=0)
    machine.variables.set("Timeout", b"\xff\xff")


def press_del(machine):
    machine.wait_for("waiting for hot keys")
    machine.press("del")
    machine.wait_for("setup ready")


def enter_advanced_mode(machine):
    prepare_advanced_mode(machine)
    machine.power_on()
    press_del(machine)


def enter_with_network(machine):
    """On the Advanced tab of a board with a network card and the network stack on, as the base forms need."""
    machine.hardware.network_cards = ["user,restrict=on"]
    preset(machine, "NetworkStackVar", enabled=1)
    enter_advanced_mode(machine)
    open_tab(machine, "Advanced")


def last(machine, event):
    """What the latest line of that kind says."""
    return re.findall(rf"^{event}: (.*)$", machine.diagnostics, re.MULTILINE)[-1]


def open_tab(machine, title):
    while (current := last(machine, "page shown").split("\\")[0]) != title:
        machine.skip_diagnostics()
        machine.press("right" if TABS.index(title) > TABS.index(current) else "left")
        machine.wait_for("page shown")


def focus_row(machine, prompt):
    """Goes down from the focused row to the first whose prompt matches the regular expression. Each step takes the
    focus that its own key gave, not one that the page had before."""
    focused = last(machine, "row focused")
    for _ in range(MOST_ROWS):
        if re.fullmatch(prompt, focused.strip()):
            return
        machine.skip_diagnostics()
        machine.press("down")
        focused = machine.wait_for("^row focused: (.*)$")[1]
    raise AssertionError(f"no row /{prompt}/")


def open_row(machine, prompt):
    focus_row(machine, prompt)
    machine.skip_diagnostics()
    machine.press("enter")


def open_page(machine, prompt):
    open_row(machine, prompt)
    return machine.wait_for("page shown: (.*)")[1]


def edit_row(machine, prompt, *keys):
    """Setup reads one key a pass and drops what waits behind it, so each key waits for the one before to show."""
    focus_row(machine, prompt)
    machine.skip_diagnostics()
    machine.press_each(*keys[:-1])
    machine.press(keys[-1])
    assert machine.wait_for("setting changed: .*: (.*)")[1] == "success"


def boot_last_disk(machine):
    """Starts the last disk of the Boot tab's override rows, the row above the shell's."""
    open_tab(machine, "Boot")
    machine.press("end")
    machine.wait_for("row focused")
    machine.press("up")
    machine.wait_for("row focused")
    machine.press("enter")


def save_and_reset(machine):
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.press("enter")
    machine.wait_for("resetting")
