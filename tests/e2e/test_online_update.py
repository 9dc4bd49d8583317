"""The flash tool's online update on the virtual board: the pages, the board's network stack and the local update
server, down to the reset into the new firmware."""

import io
import re
import zipfile

import pytest

from tests.e2e import setup_screens as setup
from tests.e2e.network import switch_stack_on
from tools.network.update_server import update_version, zipped
from tools.virtual_board import BUILD, FIRMWARE, build_setting

SCREENSHOTS = BUILD / "screenshots"
UPDATE = FIRMWARE / "update.CAP"  # The build's own update, signed, with the next version number.


def look(machine, name):
    SCREENSHOTS.mkdir(exist_ok=True)
    machine.settled_screen(SCREENSHOTS / f"online_update_{name}.png")


def open_flash_tool(machine):
    """From power-on, through the Tool tab. Returns the running firmware's version."""
    setup.press_del(machine)
    setup.open_tab(machine, "Tool")
    setup.open_row(machine, "Velmora Plim Flash Utility")
    return machine.wait_for(r"flash tool shown: version (\d+)")[1]


def go_online(machine):
    machine.wait_for("update method popup shown")
    # The first press on a choice selects it, the second goes on.
    machine.press_read("right", "enter", "enter")
    machine.wait_for("online update page shown: connection type")


def start(machine):
    switch_stack_on(machine)
    setup.prepare_advanced_mode(machine)
    machine.power_on()
    assert open_flash_tool(machine) == build_setting("FIRMWARE_VERSION")
    go_online(machine)


def test_by_dhcp_the_new_firmware_is_downloaded_to_the_stick_flashed_and_started(machine, internet):
    update = UPDATE.read_bytes()
    stick = machine.add_stick()
    internet.server.publish(update_version(), zipped("UPDATE.CAP", update))
    start(machine)
    look(machine, "connection")
    machine.press_read("enter", "enter")
    assert machine.wait_for("update offered: (.*)")[1].endswith(f"-{update_version()}.ZIP")
    machine.wait_for("online update page shown: download")
    look(machine, "download")

    machine.skip_diagnostics()
    machine.press("enter")
    machine.wait_for("update downloaded", timeout=120)
    percents = [int(percent) for percent in re.findall(r"^downloaded (\d+)%$", machine.diagnostics, re.MULTILINE)]
    assert len(percents) > 2 and percents == sorted(percents) and percents[-1] == 100
    machine.wait_for(r"box shown: .*Download successfully!")
    look(machine, "offer")
    machine.press("enter")
    assert machine.wait_for(r"flash written: version (\d+)", timeout=120)[1] == str(update_version())
    machine.wait_for("setup driver started")

    assert open_flash_tool(machine) == str(update_version())
    assert stick.read("UPDATE.CAP") == update


def spoil_nothing(internet, image):
    pass


def remove_image(internet, image):
    image.unlink()


def cut_midway(internet, image):
    internet.server.midway = lambda: "cut"


def silence_dns(internet, image):
    internet.router.answers_dns = False


def silence_dhcp(internet, image):
    internet.router.answers_dhcp = False


# The lines that say how a connection, a lookup or a download went.
OUTCOME_LINES = re.compile(r"^(connection to|first network interface failed|lookup at|GET|download of) .*$", re.M)


@pytest.mark.parametrize("version_step, spoil, cause, outcome, lookups", [
    (0, spoil_nothing, None, "up to date", 1),
    (1, remove_image, "download of .*: HTTP status 404", "no file", 1),
    (1, cut_midway, "download of .*: a connection closed by the server", "no file", 1),
    (1, silence_dns, r"connection to .*: no answer from the DNS server at [\d.]+", "no connection", 3),
    (1, silence_dhcp, "connection to .*: no DHCP offer within 28 s", "no connection", 0),
])
def test_every_failure_ends_on_the_result_page_with_its_cause_flashes_nothing_and_leaves_the_tool_usable(
        machine, internet, version_step, spoil, cause, outcome, lookups):
    version = int(build_setting("FIRMWARE_VERSION")) + version_step
    image = internet.server.publish(version, zipped("NEW.CAP", bytes(200_000)))
    spoil(internet, image)
    start(machine)
    machine.press_read("enter", "enter")
    if cause and cause.startswith("download"):
        machine.wait_for("online update page shown: download")
        machine.press("enter")
    if cause:
        machine.wait_for(f"{cause}$", timeout=120)
    machine.wait_for(f"online update ended: {outcome}", timeout=120)
    machine.wait_for("online update page shown: result")
    look(machine, outcome.replace(" ", "_"))
    assert len(internet.router.lookups) == lookups
    outcomes = [line.group(0) for line in OUTCOME_LINES.finditer(machine.diagnostics)]
    assert outcomes and not [line for line in outcomes if re.search(r"(error|warning) \d+", line)]
    machine.press("enter")
    machine.wait_for("flash tool page back")
    machine.press("esc")
    machine.wait_for("box shown: PlimFlash: Do you want to leave Plim Flash?")
    assert not re.search("^flashing", machine.diagnostics, re.MULTILINE)


USERS_FILE = bytes(range(256)) * 4096  # 1 MiB of the user's own.


@pytest.mark.parametrize("what, refused, stick_megabytes, copy, outcome", [
    ("refused by the flash tool", True, 64, "copied to no drive", "Selected file is not a UEFI BIOS!"),
    ("too large for the stick", False, 4, "not copied to a USB drive: the drive is full", "Download successfully!"),
])
def test_a_refused_image_or_a_full_stick_leaves_the_users_file_byte_for_byte(machine, internet, what, refused,
                                                                           stick_megabytes, copy, outcome):
    stick = machine.add_stick({"UPDATE.CAP": USERS_FILE}, megabytes=stick_megabytes)
    code = machine.hardware.code.read_bytes()
    member = b"no firmware" * 20_000 if refused else UPDATE.read_bytes()
    internet.server.publish(update_version(), zipped("UPDATE.CAP", member))
    start(machine)
    machine.press_read("enter", "enter")
    machine.wait_for("online update page shown: download", timeout=120)
    machine.press("enter")
    machine.wait_for(rf"^\\UPDATE.CAP: .*{copy}$|^\\UPDATE.CAP {copy}$", timeout=120)
    machine.wait_for("update downloaded", timeout=120)
    machine.wait_for(f"box shown: .*{outcome}")
    look(machine, "users_file_" + what.replace(" ", "_"))
    assert stick.names() == ["UPDATE.CAP"]
    assert stick.read("UPDATE.CAP") == USERS_FILE
    assert machine.hardware.code.read_bytes() == code
    assert not re.search("^flashing", machine.diagnostics, re.MULTILINE)


def archive_of(*members):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as writer:
        for name, contents in members:
            writer.writestr(name, contents)
    return archive.getvalue()


@pytest.mark.parametrize("what, members, outcome", [
    ("script", [("startup.nsh", b"fs0:\\EFI\\BOOT\\BOOTX64.EFI\r\n")], "box shown: .*Selected file is not a UEFI BIOS!"),
    ("readme first", [("README.TXT", b"notes"), ("UPDATE.CAP", None)], "box shown: .*Selected file is not a UEFI BIOS!"),
    ("long name", [("AN-UPDATE-OF-LONG-NAME.CAP", None)], "online update page shown: result"),
])
def test_a_member_that_is_no_firmware_image_or_has_a_long_name_is_written_to_no_stick(machine, internet, what, members,
                                                                                    outcome):
    update = UPDATE.read_bytes()
    stick = machine.add_stick()
    internet.server.publish(update_version(), archive_of(*((name, data or update) for name, data in members)))
    start(machine)
    machine.press_read("enter", "enter")
    machine.wait_for("online update page shown: download", timeout=120)
    machine.press("enter")
    machine.wait_for(outcome, timeout=120)
    look(machine, f"member_{what.replace(' ', '_')}")
    assert stick.names() == []
    assert not re.search("^flashing", machine.diagnostics, re.MULTILINE)


# The second button of the PPPoE and Fixed IP pages, in screen pixels.
SETTINGS_OK = (747, 576)
FIXED_ADDRESSES = ("192", "168", "1", "7", "255", "255", "255", "0", "192", "168", "1", "1", "192", "168", "1", "1")


def type_each(machine, text):
    machine.press_read(*text)


@pytest.mark.parametrize("way, password, outcome", [
    ("fixed IP", None, "update offered"),
    ("PPPoE", "velmora", "update offered"),
    ("PPPoE", "wrong", "online update ended: no connection"),
])
def test_a_fixed_address_and_pppoe_reach_the_server_and_a_wrong_password_does_not(machine, internet, way, password,
                                                                                    outcome):
    internet.server.publish(update_version(), zipped("NEW.CAP", b"new"))
    start(machine)
    machine.press_read(*["right"] * (2 if way == "fixed IP" else 1), "enter", "enter")
    machine.wait_for(f"online update page shown: {way}")
    if password:
        type_each(machine, "velmora")
        machine.press("tab")
        type_each(machine, password)
    else:
        # Each key waits for the screen to change, so a field goes on only once the key before it has been taken. A
        # field starts at 0, and typing 0 there changes nothing to wait for.
        for index, octet in enumerate(FIXED_ADDRESSES):
            if octet != "0":
                type_each(machine, octet)
            if index + 1 < len(FIXED_ADDRESSES):
                machine.press_read("right")
    look(machine, way.replace(" ", "_"))
    machine.click(*SETTINGS_OK)
    if password == "wrong":
        machine.wait_for("connection to .*: authentication refused$", timeout=120)
    machine.wait_for(outcome, timeout=120)
    servers = [server for server, _ in internet.router.lookups]
    if outcome == "update offered":
        assert servers == ["192.168.1.1" if password is None else internet.router.concentrator.DNS_SERVER]


def test_with_the_stack_off_the_tool_switches_it_on_resets_and_opens_again_by_itself(machine, internet):
    internet.server.publish(update_version(), zipped("NEW.CAP", b"new"))
    setup.prepare_advanced_mode(machine)
    machine.power_on()
    open_flash_tool(machine)
    machine.wait_for("update method popup shown")
    machine.press_read("right", "enter", "enter")
    machine.wait_for("box shown: Plim Flash Update: Updating the BIOS via the Internet enables")
    look(machine, "stack_prompt")
    machine.press("enter")
    machine.wait_for("network stack switched on: resetting")

    machine.wait_for("setup driver started")
    machine.wait_for("flash tool shown")
    assert setup.stored(machine, "NetworkStackVar", "enabled") == 1
    go_online(machine)
    machine.press_read("enter", "enter")
    machine.wait_for("update offered", timeout=120)
