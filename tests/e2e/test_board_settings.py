"""The board's formset and its driver, on the real HII database and configuration routing."""

FAST_BOOT = slice(4, 6)


def test_a_routed_setting_is_stored_and_outlives_a_reset(machine):
    machine.replace_setup_with("settings_client")
    machine.power_on()
    assert machine.wait_for(r"extracted: .*?&VALUE=(\w+)")[1] == "0100"
    assert machine.wait_for("test driver done: (.*)")[1] == "success"
    setup = machine.variables.get("Setup")
    assert len(setup) == 456 and setup[FAST_BOOT] == b"\x01\x02"

    machine.reset()
    assert machine.wait_for(r"extracted: .*?&VALUE=(\w+)")[1] == "0201"
