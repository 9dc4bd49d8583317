"""The fan tuning page on the board's hardware monitor: what its presets and curves store, and how the fans follow.

Which registers each preset writes, and in what order, tests/pages/fan_tuning_test.cpp checks on a recording chip;
the board's own chip shows the outcome here, in the fans' speeds."""

import struct

from tests.e2e import setup_screens as setup
from tools.disk_image import REMOVABLE_LOADER
from tools.virtual_board import FIRMWARE

OPTIMIZE_ALL, CPU_FAN, CHASSIS_FAN_1 = (196, 256), (179, 297), (184, 332)
SILENT, TURBO, FULL_SPEED, MANUAL = (412, 583), (497, 583), (582, 583), (667, 583)
DC_SWITCH, FAN_OFF = (426, 213), (774, 604)
UNDO, APPLY = (368, 676), (692, 676)
GRAPH = (304, 233, 850, 522)
# The easy mode's icons and speeds of the first and second chassis fans, alike in their rows.
EASY_FAN_ROWS = (504, 548)
EASY_CELLS = ((20, 0, 56, 34), (195, 0, 300, 34))
EASY_CURVE = (400, 450, 710, 650)

# Full speed is stored as the header's control switched off.
FULL_SPEED_CONTROL, DC_CONTROL, MANUAL_PRESET = 0, 2, 3
# The DC curve of a chassis fan starts at 40 °C; dragged to 50 °C it stays clear of what the processor reaches here.
LOWER_POINT, DRAGGED_LOWER_POINT = (40, 60), (50, 60)
# What the board measures: the lowest duty at which each fan turns, in percent, and that it drives them all by PWM.
CALIBRATED_PERCENTS, CALIBRATED_BY_PWM, NOT_CALIBRATED = bytes([15, 19, 0]), 2, 0


def on_graph(temperature, percent):
    return 335 + (495 * temperature + 50) // 100, 500 - (246 * percent + 50) // 100


def in_rows(screen, cell):
    left, top, right, bottom = cell
    return [screen.crop((left, row + top, right, row + bottom)).tobytes() for row in EASY_FAN_ROWS]


def choose(machine, place, change):
    machine.skip_diagnostics()
    machine.click(*place)
    return machine.wait_for(change)


def open_fan_tuning(machine):
    setup.enter_advanced_mode(machine)
    machine.press("f6")
    machine.wait_for("fan tuning shown")


def fan_member(machine, header, member):
    return setup.stored(machine, "Tavifan", f"fans[{header}].{member}")


def test_a_preset_and_a_dragged_curve_are_stored_and_the_fans_follow_them(machine):
    open_fan_tuning(machine)
    choose(machine, FULL_SPEED, "fan 1 set to preset 4")

    machine.click(*CHASSIS_FAN_1)
    choose(machine, DC_SWITCH, "fan 2 set to preset 0")
    choose(machine, MANUAL, "fan 2 set to preset 3")
    curve = machine.settled_screen().crop(GRAPH)
    machine.drag(on_graph(*LOWER_POINT), on_graph(*DRAGGED_LOWER_POINT))
    machine.wait_for_screen(lambda screen: screen.crop(GRAPH) != curve, "the dragged point")
    machine.click(*UNDO)
    machine.wait_for_screen(lambda screen: screen.crop(GRAPH) == curve, "the curve as it was")

    machine.drag(on_graph(*LOWER_POINT), on_graph(*DRAGGED_LOWER_POINT))
    machine.click(*FAN_OFF)
    choose(machine, APPLY, "fan 2 set to preset 3")

    # Below its lowest point the chassis fan now stands still, and reads as the empty header beside it does.
    machine.press("esc")
    machine.press("f7")
    machine.wait_for("easy mode shown")
    machine.wait_for_screen(lambda screen: all(len(set(in_rows(screen, cell))) == 1 for cell in EASY_CELLS),
                            "the first chassis fan standing still")
    full_speed_curve = machine.screenshot().crop(EASY_CURVE)

    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    assert fan_member(machine, 0, "control") == FULL_SPEED_CONTROL
    assert [fan_member(machine, 1, member) for member in ("control", "preset", "fanOff")] == [DC_CONTROL, MANUAL_PRESET, 1]
    assert (fan_member(machine, 1, "lowerTemperature[1]"), fan_member(machine, 1, "lowerDuty[1]")) == \
        DRAGGED_LOWER_POINT
    # The presets' own curves stay as they came from the factory.
    factory = setup.factory("TavifanConfig")
    assert machine.variables.get("TavifanConfig", factory["guid"]) == bytes.fromhex(factory["data"])

    machine.press("del")
    machine.wait_for("setup ready")
    machine.press("f7")
    machine.wait_for("easy mode shown")
    machine.wait_for_screen(lambda screen: screen.crop(EASY_CURVE) == full_speed_curve, "the stored CPU fan curve")


def test_optimize_all_has_the_board_calibrate_the_fans(machine):
    open_fan_tuning(machine)
    assert machine.variables.get("FanCalibrateData") is None
    choose(machine, OPTIMIZE_ALL, "fans optimized")
    assert machine.variables.get("FanCalibrateData") == CALIBRATED_PERCENTS
    assert struct.unpack("<3I", machine.variables.get("FanCalibrateFlag")) == \
        (CALIBRATED_BY_PWM, CALIBRATED_BY_PWM, NOT_CALIBRATED)


def choose_presets(machine):
    """The processor's fan silent, and the first chassis fan on turbo."""
    machine.click(*CPU_FAN)
    choose(machine, SILENT, "fan 1 set to preset 1")
    machine.click(*CHASSIS_FAN_1)
    choose(machine, TURBO, "fan 2 set to preset 2")


def test_the_board_starts_the_fans_on_the_stored_settings_as_setup_programs_them(machine):
    machine.add_disk({REMOVABLE_LOADER: FIRMWARE / "guest/fan_probe.efi"})
    open_fan_tuning(machine)
    machine.click(*CHASSIS_FAN_1)
    choose(machine, DC_SWITCH, "fan 2 set to preset 0")
    choose_presets(machine)
    machine.press("esc")
    machine.wait_for("row focused")
    setup.save_and_reset(machine)

    # Before setup: the registers as the board programmed them from the stored settings.
    machine.wait_for("waiting for hot keys")
    machine.press("f8")
    machine.wait_for("menu shown: Please select boot device:")
    machine.press("enter")
    at_power_on = machine.wait_for("fan registers: (.*)")[1]

    # The same settings applied again in setup leave every register as it was.
    machine.reset()
    setup.press_del(machine)
    machine.press("f6")
    machine.wait_for("fan tuning shown")
    choose_presets(machine)
    machine.press("esc")
    machine.wait_for("row focused")
    setup.boot_last_disk(machine)
    assert machine.wait_for("fan registers: (.*)")[1] == at_power_on
