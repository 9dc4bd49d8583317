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
