"""The formsets of the base firmware's own drivers, which nobody wrote with this setup in mind."""

import re

from tests.e2e import setup_screens as setup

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


def test_dashes_typed_into_the_iscsi_and_secure_boot_forms_are_stored_as_typed(machine):
    initiator, signature = "iqn.2024-01.test:init", "11111111-2222-3333-4444-555555555555"
    machine.hardware.network_cards = ["user,restrict=on"]
    setup.preset(machine, "NetworkStackVar", enabled=1)
    machine.change_firmware(add=["form_census"])
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Advanced")

    assert setup.open_page(machine, "iSCSI Configuration") == "Advanced\\iSCSI Configuration"
    setup.edit_row(machine, "iSCSI Initiator Name", *initiator, "enter")
    machine.press("esc")
    machine.wait_for("page shown: Advanced$")

    setup.open_page(machine, "Secure Boot Configuration")
    setup.edit_row(machine, "Secure Boot Mode", "enter", "down", "enter")
    setup.open_page(machine, "Custom Secure Boot Options")
    setup.open_page(machine, "KEK Options")
    # Opening it makes the driver publish its forms again, and the page is shown anew.
    machine.wait_for("forms changed")
    machine.wait_for("page shown: .*KEK Options$")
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
