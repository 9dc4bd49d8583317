"""The formsets of the base firmware's own drivers, which nobody wrote with this setup in mind."""

import re
import shutil
import struct
import subprocess
import tempfile
import uuid

from tests.e2e import setup_screens as setup
from tests.e2e.machine import MachineError
from tests.e2e.passwords import BOOT_ONLY, PASSWORDS_VENDOR, answer, install_passwords
from tools.virtual_board import BUILD

PLATFORM_SETUP = "93039971-8545-4B04-B45E-32EB8326040E"
TITLES = ("IPv4", "IPv6", "VLAN", "iSCSI", "HTTP Boot", "Secure Boot")
STORES = ("IP4_CONFIG2_IFR_NVDATA", "IP6_CONFIG_IFR_NVDATA", "VlanNvData", "ISCSI_CONFIG_IFR_NVDATA",
          "HTTP_BOOT_CONFIG_IFR_NVDATA", "SECUREBOOT_CONFIGURATION")


def test_every_formset_is_parsed_and_its_values_are_read_through_routing(machine):
    machine.hardware.network_cards = ["user,restrict=on"]
    setup.preset(machine, "NetworkStackVar", enabled=1)
    machine.change_firmware(add=["form_census"])
    machine.power_on()
    machine.wait_for("option started")
    log = machine.diagnostics

    names = re.findall(r"extracted: GUID=\w+&NAME=(\w+) success", log.partition("forms parsed")[2])
    assert {bytes.fromhex(name).decode("utf-16-be") for name in names} >= set(STORES)

    accepted = dict(re.findall(rf"published: (\S+) class {PLATFORM_SETUP} title (.*)", log, re.IGNORECASE))
    for title in TITLES:
        assert any(title in published for published in accepted.values()), title
    assert "form package skipped" not in log and "stale" not in log
    # The drivers' own file choosers are of another class: left out, not failed.
    assert re.search(r"formset of another class: \S+ \S+", log)
    assert not re.search(r"formset parsed: \S+ error", log)

    # The board's own formset is bound to its built-in pages, not walked.
    walked = set(re.findall(r"formset parsed: (\S+) success", log))
    assert [guid[:8].upper() for guid in accepted.keys() - walked] == ["7B59104A"]


def routed_strings(log, store):
    """The values of the blocks that were written to the varstore through configuration routing, as bytes."""
    name = store.encode("utf-16-be").hex()
    values = []
    for configuration in re.findall(rf"^routed: (GUID=\w+&NAME={name}&\S+) success$", log, re.MULTILINE | re.IGNORECASE):
        values += [bytes.fromhex(value)[::-1] for value in re.findall(r"&VALUE=(\w+)", configuration)]
    return values


def back_to_the_top_of_advanced(machine):
    """Esc from a page of the Advanced tab, and the focus on its first row."""
    machine.press("esc")
    machine.wait_for("page shown: Advanced$")
    machine.skip_diagnostics()
    machine.press("home")
    machine.wait_for("row focused")


def open_custom_secure_boot_options(machine):
    """From Secure Boot Configuration: Custom Mode, and the page of its options."""
    setup.edit_row(machine, "Secure Boot Mode", "enter", "down", "enter")
    setup.open_page(machine, "Custom Secure Boot Options")


def test_dashes_typed_into_the_iscsi_and_secure_boot_forms_are_stored_as_typed(machine):
    initiator, signature = "iqn.2024-01.test:init", "11111111-2222-3333-4444-555555555555"
    machine.change_firmware(add=["form_census"])
    setup.enter_with_network(machine)

    assert setup.open_page(machine, "iSCSI Configuration") == "Advanced\\iSCSI Configuration"
    setup.edit_row(machine, "iSCSI Initiator Name", *initiator, "enter")
    back_to_the_top_of_advanced(machine)
    setup.open_page(machine, "Secure Boot Configuration")
    open_custom_secure_boot_options(machine)
    # Opening it makes the driver publish its forms again, before the page is built.
    assert setup.open_page(machine, "KEK Options").endswith("KEK Options")
    assert setup.open_page(machine, "Enroll KEK").endswith("KEK Options\\Enroll KEK")
    setup.edit_row(machine, "Signature GUID", *signature, "enter")
    # Its file chooser would be forms sent from within setup.
    machine.skip_diagnostics()
    machine.press("up")
    machine.wait_for("row focused: Enroll KEK using File")
    setup.open_row(machine, "Enroll KEK using File")
    machine.wait_for("box shown: SendForm Unsupported: SendForm is not supported from within setup.")
    machine.press("enter")
    machine.wait_for("forms changed")
    setup.save_and_reset(machine)

    assert any(signature.encode("utf-16-le") in value
               for value in routed_strings(machine.diagnostics, "SECUREBOOT_CONFIGURATION"))
    setup.press_del(machine)
    assert any(initiator.encode() + b"\0" in variable.value for variable in machine.variables.variables.values())


ISCSI_VENDOR = "59324945-EC44-4C0D-B1CD-9DB139DF070C"
# The value boxes of the attempt's first rows, while the page shows its top.
ATTEMPT_VALUES = (500, 150, 815, 575)


def attempt_values(machine):
    machine.press("home")
    machine.wait_for("row focused")
    return machine.settled_screen().crop(ATTEMPT_VALUES)


def test_an_iscsi_attempt_shows_its_values_when_it_is_opened_again(machine):
    # The driver opens attempts only once it has an initiator name.
    machine.variables.set("I_NAME", b"iqn.2026-12.com.example:board\0", ISCSI_VENDOR, BOOT_ONLY)
    setup.enter_with_network(machine)
    setup.open_page(machine, "iSCSI Configuration")
    setup.open_page(machine, "Add an Attempt")
    assert setup.open_page(machine, "MAC .*").endswith("Attempt Configuration")
    setup.edit_row(machine, "Connection Retry Count", "5", "enter")
    setup.edit_row(machine, "Initiator IP Address", *"10.0.2.50", "enter")
    edited = attempt_values(machine)
    setup.focus_row(machine, "Save Changes")
    machine.press("enter")
    machine.wait_for("page shown: .*MAC Selection")
    setup.save_and_reset(machine)

    setup.press_del(machine)
    setup.open_tab(machine, "Advanced")
    setup.open_page(machine, "iSCSI Configuration")
    assert setup.open_page(machine, "Attempt 1").endswith("Attempt Configuration")
    assert attempt_values(machine) == edited


def http_boot_options(machine):
    options = [variable.value for (name, _), variable in machine.variables.variables.items()
               if re.fullmatch("Boot[0-9A-F]{4}", name)]
    return sum("HTTP" in option[6:].decode("utf-16-le", "replace").split("\0")[0] for option in options)


def test_saving_without_changes_gives_the_drivers_nothing_to_act_on(machine):
    setup.enter_with_network(machine)
    machine.power_off()
    before = http_boot_options(machine)
    for _ in range(3):
        machine.power_on()
        setup.press_del(machine)
        setup.save_and_reset(machine)
        machine.wait_for("waiting for hot keys")
        machine.power_off()
        assert http_boot_options(machine) == before


SERVER_CA_ROW = (120, 182)


def test_the_tls_forms_server_ca_page_opens_by_key_and_by_pointer(machine):
    setup.enter_with_network(machine)
    setup.open_page(machine, "Tls Auth Configuration")
    assert setup.open_page(machine, "Server CA Configuration").endswith("Tls Auth Configuration\\Server CA Configuration")
    machine.press("esc")
    machine.wait_for("page shown: .*Tls Auth Configuration$")
    machine.skip_diagnostics()
    machine.click(*SERVER_CA_ROW)
    assert machine.wait_for("page shown: (.*)")[1].endswith("Server CA Configuration")


SHELL_TRIES, SHELL_PATIENCE = 10, 3


def shell_shows_text(screen):
    colours = screen.getcolors()
    return colours is not None and len(colours) > 2


def shell_runs(machine, marker):
    """Has the shell write a variable where it may, and waits for it. Until its prompt is up, the shell drops keys."""
    def written():
        return machine.variables.get(marker, PASSWORDS_VENDOR) == b"\1"

    for _ in range(SHELL_TRIES):
        machine.type(f"setvar {marker} -guid {PASSWORDS_VENDOR} -nv -bs =01\n")
        try:
            return machine.wait_until(written, f"the shell's {marker}", SHELL_PATIENCE)
        except MachineError:
            pass
    raise MachineError(f"the shell never wrote {marker}")


def test_the_shell_cannot_remove_the_setup_password_and_setup_still_can_change_it(machine):
    # The board's own timeout lets the shell start, and leaves time for Del.
    setup.preset(machine, "Setup", startInEasyMode=0)
    install_passwords(machine, administrator="abc")
    record = machine.variables.get("QELNIMBETSetup", PASSWORDS_VENDOR)
    machine.power_on()
    machine.wait_for("option started: UEFI Shell")
    machine.wait_for_screen(shell_shows_text, "the shell's text")
    machine.press("esc")
    shell_runs(machine, "Ready")
    machine.type(f"setvar QELNIMBETSetup -guid {PASSWORDS_VENDOR} =\n")
    machine.type("setvar QELNIMBETSetup =\n")
    # The shell runs one line after another: once this has run, so have the lines before it.
    shell_runs(machine, "Done")
    machine.power_off()
    assert machine.variables.get("QELNIMBETSetup", PASSWORDS_VENDOR) == record

    machine.power_on()
    machine.wait_for("waiting for hot keys")
    machine.press("del")
    assert machine.wait_for("password asked|setup ready")[0] == "password asked"
    machine.press(*"abc", "enter")
    machine.wait_for("setup ready")
    setup.open_tab(machine, "Main")
    assert setup.open_page(machine, "Security") == "Main\\Security"
    setup.open_row(machine, "Set Administrator Password")
    machine.wait_for("password dialog shown")
    setup.wait_for_dialog(machine)
    for text in ("abc", "xyz", "xyz"):
        machine.press_read(*text, "enter")
    machine.press("enter")
    machine.wait_for("password changed: success")
    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    machine.press("del")
    answer(machine, "xyz")
    machine.wait_for("setup ready")
    assert machine.variables.get("QELNIMBETSetup", PASSWORDS_VENDOR) != record


DRIVER_BOX = (0, 0, 152)  # The background of a box that a driver draws on the text console.


def list_lines(machine):
    """The lines of the list that was shown last."""
    log = machine.diagnostics
    return re.findall(r"^list line: (.*)$", log[log.rfind("list shown: "):], re.MULTILINE)


def test_a_refused_iscsi_name_leaves_its_field_and_a_board_change_is_saved_after_it(machine):
    setup.enter_with_network(machine)
    setup.open_page(machine, "iSCSI Configuration")
    setup.focus_row(machine, "iSCSI Initiator Name")
    machine.skip_diagnostics()
    machine.press_read(*"iqn.2026-12.test:bad+name")
    machine.press("enter")
    machine.wait_for_screen(lambda screen: screen.getpixel((435, 365)) == DRIVER_BOX)
    machine.press("enter")
    assert machine.wait_for("setting changed: iSCSI Initiator Name: (.*)")[1] != "success"
    machine.settled_screen(BUILD / "screenshots" / "iscsi_refused.png")

    machine.press("esc")
    machine.wait_for("page shown: Advanced$")
    setup.open_tab(machine, "Boot")
    setup.open_page(machine, "Boot Configuration")
    setup.edit_row(machine, "Boot up NumLock State", "+")
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    assert list_lines(machine) == ["Boot up NumLock State [Enabled]->[Disabled]"]
    machine.press("enter")
    machine.wait_for("resetting")
    assert "save failed" not in machine.diagnostics
    assert setup.stored(machine, "Setup", "numLock") == 0
    assert not any(b"bad+name" in variable.value for variable in machine.variables.variables.values())


def test_the_review_lists_a_boot_uri_typed_on_another_drivers_form(machine):
    uri = "http://192.168.9.1/boot.efi"
    setup.enter_with_network(machine)
    setup.open_page(machine, "HTTP Boot Configuration")
    setup.edit_row(machine, "Boot URI", *uri, "enter")
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.settled_screen(BUILD / "screenshots" / "http_boot_review.png")
    assert f"Boot URI []->[{uri}]" in list_lines(machine)


def test_a_page_that_its_driver_publishes_again_as_it_opens_is_shown_once_and_takes_the_keys_typed_at_once(machine):
    setup.enter_with_network(machine)
    vlan = setup.open_page(machine, "VLAN Configuration.*")
    for opening in range(12):
        start = len(machine.diagnostics)
        setup.open_page(machine, "Enter Configuration Menu")
        setup.focus_row(machine, "VLAN ID")
        machine.skip_diagnostics()
        machine.press("1", str(opening % 10), "enter")
        assert machine.wait_for("setting changed: (.*): ")[1].strip() == "VLAN ID"
        assert machine.diagnostics[start:].count("page shown") == 1
        machine.press("esc")
        machine.wait_for(f"page shown: {re.escape(vlan)}$")
    back_to_the_top_of_advanced(machine)
    setup.open_page(machine, "Secure Boot Configuration")
    open_custom_secure_boot_options(machine)
    for _ in range(12):
        machine.skip_diagnostics()
        assert setup.open_page(machine, "KEK Options").endswith("KEK Options")
        assert setup.last(machine, "row focused") == "back"
        machine.press("esc")
        machine.wait_for("page shown: .*Custom Secure Boot Options$")
    assert len(re.findall(r"^page shown: .*KEK Options$", machine.diagnostics, re.MULTILINE)) == 12


GLOBAL_VARIABLES = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
SECURE_BOOT_ENABLE = ("SecureBootEnable", "F0A30BC7-AF08-4556-99C4-001009C93A44")
ATTEMPT_OFF = (730, 211)  # The "Off" half of Attempt Secure Boot's switch.


def platform_key():
    """A signature list with one certificate of our own, made for the test."""
    folder = tempfile.mkdtemp()
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{folder}/pk.key",
                    "-out", f"{folder}/pk.der", "-outform", "DER", "-days", "30", "-subj", "/CN=Test PK/"],
                   check=True, capture_output=True)
    certificate = open(f"{folder}/pk.der", "rb").read()
    shutil.rmtree(folder)
    x509 = uuid.UUID("a5c059a1-94e4-4aa7-87b5-ab155c2bf072").bytes_le
    owner = uuid.UUID("6f1e4d3c-2b1a-4098-8e7d-5c4b3a291807").bytes_le
    return x509 + struct.pack("<III", 28 + 16 + len(certificate), 0, 16 + len(certificate)) + owner + certificate


def test_a_secure_boot_change_that_its_driver_stored_at_once_is_named_by_the_review_and_the_quit_box(machine):
    machine.variables.set("PK", platform_key(), GLOBAL_VARIABLES, 0x27)
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Advanced")
    setup.open_page(machine, "Secure Boot Configuration")
    machine.skip_diagnostics()
    machine.click(*ATTEMPT_OFF)
    # "Configuration changed, please reset the platform to take effect!"
    machine.wait_for_screen(lambda screen: screen.getpixel((435, 365)) == DRIVER_BOX)
    machine.press("enter")
    assert machine.wait_for("setting changed: Attempt Secure Boot: (.*)")[1] == "success"
    assert machine.variables.get(*SECURE_BOOT_ENABLE) == b"\0", "the driver stores it at once"

    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.settled_screen(BUILD / "screenshots" / "secure_boot_review.png")
    lines = list_lines(machine)
    assert lines[lines.index("Already stored by their drivers, and applied by a reset:") + 1:] == [
        "Attempt Secure Boot [Enabled]->[Disabled]"]
    machine.press("esc")
    machine.wait_for_screen(lambda screen: not setup.shows_dialog(screen))
    machine.press("esc")
    machine.wait_for("page shown: Advanced$")
    machine.press("esc")
    machine.wait_for("box shown: Exit Without Saving: Quit without saving\\?    Already stored by their drivers, and "
                     "applied by a reset:  Attempt Secure Boot \\[Enabled\\]->\\[Disabled\\]$")
    setup.wait_for_dialog(machine)
    machine.settled_screen(BUILD / "screenshots" / "secure_boot_quit.png")
    machine.press("enter")
    machine.wait_for("setup left")
    # The question asks for a reset, which applies what its driver stored.
    machine.wait_for("resetting")
    assert machine.variables.get(*SECURE_BOOT_ENABLE) == b"\0"
