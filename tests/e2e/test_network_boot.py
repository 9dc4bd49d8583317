"""Booting from the network card: the PXE entries that the settings offer, against Debian's dnsmasq and iPXE, and an
option with a web address, against Debian's nginx."""

import re
import shutil
import struct
from pathlib import Path

import pytest

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tests.e2e.network import switch_stack_on
from tests.e2e.real_servers import WEB, PoorLink, RealServers
from tests.e2e.test_boot import NO_TIMEOUT, boot_order
from tools.virtual_board import SAMPLE_LOADER

# Debian's package ipxe: iPXE that drives the card through the firmware's network interface.
SNPONLY = Path("/usr/lib/ipxe/snponly.efi")
CARD = "52:54:00:12:34:56"  # QEMU's address for the first card.
PXE_IPV4, PXE_IPV6 = f"PXE over IPv4: {CARD}", f"PXE over IPv6: {CARD}"
# Once iPXE runs, it fetches a name for the loader to say, and starts the loader; both over HTTP.
IPXE_SCRIPT = f"""#!ipxe
imgfetch {WEB}/name.txt
chain {WEB}/loader.efi
"""
NETWORK_PATIENCE = 180


def serve_loader(servers, name):
    shutil.copy(SAMPLE_LOADER, servers.www / "loader.efi")
    (servers.www / "name.txt").write_text(name)


def serve_ipxe(servers, name):
    """iPXE for PXE clients, then the loader, which says `name`, for iPXE."""
    shutil.copy(SNPONLY, servers.tftp / "snponly.efi")
    (servers.www / "boot.ipxe").write_text(IPXE_SCRIPT)
    serve_loader(servers, name)


def ipxe_servers(folder, link=None):
    return RealServers(folder, boot_file="snponly.efi", ipxe_boot_file=f"{WEB}/boot.ipxe", link=link)


def boot_menu(machine):
    """Opens F8's menu at the power-on screen, and returns its entries."""
    machine.wait_for("waiting for hot keys")
    machine.press("f8")
    shown = machine.wait_for("menu shown: Please select boot device:")
    machine.wait_for("menu entry: Enter Setup")
    return re.findall("^menu entry: (.*)$", machine.diagnostics[shown.end():], re.MULTILINE)


def choose(machine, entries, name):
    machine.press_each(*["down"] * entries.index(name))
    machine.press("enter")


# The text console's black, light grey and white.
CONSOLE_COLOURS = {(0, 0, 0), (0x98, 0x98, 0x98), (0xFF, 0xFF, 0xFF)}


def shows_only_console_text(screen):
    """Nothing of setup's menu or its pointer."""
    return {colour for _, colour in screen.getcolors(screen.width * screen.height)} <= CONSOLE_COLOURS


def test_the_pxe_entry_starts_ipxe_from_the_boot_menu_and_goes_when_switched_off(machine, tmp_path):
    with ipxe_servers(tmp_path / "servers") as servers:
        serve_ipxe(servers, "iPXE")
        servers.connect(machine.hardware)
        switch_stack_on(machine)
        machine.variables.set("Timeout", NO_TIMEOUT)
        machine.add_disk(bootable("disk"), label="SYSTEM")
        machine.power_on()

        entries = boot_menu(machine)
        assert entries[1:] == [PXE_IPV4, "UEFI Shell", "Enter Setup"]
        assert entries[0].startswith("SATA drive: SYSTEM")
        choose(machine, entries, PXE_IPV4)
        machine.wait_for(f"option started: {PXE_IPV4}")
        assert shows_only_console_text(machine.screenshot())
        # The firmware's PXE client, then iPXE, write on the screen.
        assert shows_only_console_text(machine.wait_for_screen(lambda screen: screen.getbbox(), "the loader's text"))
        assert machine.wait_for("loader started: (.*)", NETWORK_PATIENCE)[1] == "iPXE"
        assert any("/loader.efi" in request and "iPXE" in request for request in servers.requests)
        assert re.search(r"sent \S+/snponly\.efi to 192\.168\.77\.50", (servers.folder / "dnsmasq.log").read_text())

        machine.power_off()
        setup.preset(machine, "NetworkStackVar", ipv4Boot=0)
        machine.power_on()
        assert PXE_IPV4 not in boot_menu(machine)


def test_the_network_entries_follow_the_switches_and_keep_their_place(machine):
    machine.hardware.network_cards = ["user,restrict=on"]
    switch_stack_on(machine)
    setup.preset(machine, "NetworkStackVar", ipv6Boot=1)
    machine.add_disk(bootable("system"), label="SYSTEM")

    def restart():
        machine.power_on()
        machine.wait_for("waiting for hot keys")
        machine.power_off()
        return boot_order(machine)

    assert restart() == ["SATA drive: SYSTEM", PXE_IPV4, PXE_IPV6, "UEFI Shell"]
    numbers = machine.variables.get("BootOrder")
    # The user puts IPv6 first; it stays there, under its number.
    machine.variables.set("BootOrder", numbers[4:6] + numbers[:4] + numbers[6:])
    assert restart() == [PXE_IPV6, "SATA drive: SYSTEM", PXE_IPV4, "UEFI Shell"]
    assert machine.variables.get("BootOrder") == numbers[4:6] + numbers[:4] + numbers[6:]

    setup.preset(machine, "NetworkStackVar", ipv4Boot=0)
    assert restart() == [PXE_IPV6, "SATA drive: SYSTEM", "UEFI Shell"]
    setup.preset(machine, "NetworkStackVar", enabled=0, ipv4Boot=1)
    assert restart() == ["SATA drive: SYSTEM", "UEFI Shell"]
    setup.preset(machine, "NetworkStackVar", enabled=1)
    assert restart() == ["SATA drive: SYSTEM", PXE_IPV4, PXE_IPV6, "UEFI Shell"]
    # A drive that comes later goes in front of the network.
    machine.add_stick(bootable("stick"), label="STICK")
    assert restart() == ["SATA drive: SYSTEM", "USB drive: STICK", PXE_IPV4, PXE_IPV6, "UEFI Shell"]

    # The Boot tab offers them too, to boot at once.
    setup.enter_advanced_mode(machine)
    setup.open_tab(machine, "Boot")
    setup.focus_row(machine, re.escape(PXE_IPV6))


URI_NODE = (3, 24)


def with_other_uri(option, uri):
    """The load option with the address of its URI node replaced."""
    path_length = int.from_bytes(option[4:6], "little")
    description_end = next(at for at in range(6, len(option), 2) if option[at:at + 2] == b"\0\0") + 2
    path, rest = option[description_end:description_end + path_length], option[description_end + path_length:]
    nodes, at = [], 0
    while at < len(path):
        kind, subtype, length = path[at], path[at + 1], int.from_bytes(path[at + 2:at + 4], "little")
        node = path[at:at + length]
        nodes.append(bytes([kind, subtype]) + (4 + len(uri)).to_bytes(2, "little") + uri.encode()
                     if (kind, subtype) == URI_NODE else node)
        at += length
    path = b"".join(nodes)
    return option[:4] + len(path).to_bytes(2, "little") + option[6:description_end] + path + rest


def http_option_number(machine):
    for number, in struct.iter_unpack("<H", machine.variables.get("BootOrder")):
        if machine.variables.get(f"Boot{number:04X}")[6:].decode("utf-16-le", "replace").startswith("UEFI HTTP"):
            return number
    raise AssertionError("no option of the HTTP Boot page")


@pytest.mark.parametrize("link", [None, PoorLink()], ids=["a good link", "a poor link"])
def test_a_boot_uri_from_the_http_boot_page_boots_and_a_failed_download_leads_to_the_next_entry(machine, tmp_path,
                                                                                                 link):
    with RealServers(tmp_path / "servers", link=link) as servers:
        serve_loader(servers, "unused")
        servers.connect(machine.hardware)
        switch_stack_on(machine)
        setup.preset(machine, "NetworkStackVar", ipv4Boot=0)
        machine.add_disk(bootable("disk"), label="SYSTEM")
        setup.enter_advanced_mode(machine)
        setup.open_tab(machine, "Advanced")
        setup.open_page(machine, "HTTP Boot Configuration")
        setup.edit_row(machine, "Boot URI", *f"{WEB}/loader.efi", "enter")
        setup.save_and_reset(machine)

        entries = boot_menu(machine)
        assert entries[-2:] == ["UEFI HTTP", "Enter Setup"]
        choose(machine, entries, "UEFI HTTP")
        assert machine.wait_for("loader started: (.*)", NETWORK_PATIENCE)[1] == "the virtual disk"
        assert any("GET /loader.efi " in request for request in servers.requests)
        machine.power_off()

        # At power-on the boot order tries a file that the server does not have, then the drive.
        http = http_option_number(machine)
        machine.variables.set("Boot0100", with_other_uri(machine.variables.get(f"Boot{http:04X}"), f"{WEB}/gone.efi"))
        machine.variables.set("BootOrder", struct.pack("<2H", 0x100, 0))
        machine.variables.set("Timeout", b"\0\0")
        machine.power_on()
        assert machine.wait_for("option returned: UEFI HTTP: (.*)", NETWORK_PATIENCE)[1] != "success"
        assert machine.wait_for("loader started: (.*)")[1] == "disk"
        assert any("GET /gone.efi " in request and " 404 " in request for request in servers.requests)
        machine.power_off()

        # With the server gone, the entry chosen in the boot menu fails, and the next one starts.
        servers.stop_web_server()
        machine.variables.set("Timeout", NO_TIMEOUT)
        machine.power_on()
        entries = boot_menu(machine)
        choose(machine, entries, "UEFI HTTP")
        assert machine.wait_for(r"boot file fetched: (.*)", NETWORK_PATIENCE)[1] != "success"
        assert machine.wait_for("loader started: (.*)")[1] == "disk"
        assert servers.frames_lost > 0 if link else servers.frames_lost == 0


def test_ipxe_and_its_loader_come_over_a_link_that_holds_and_loses_frames(machine, tmp_path):
    with ipxe_servers(tmp_path / "servers", PoorLink()) as servers:
        serve_ipxe(servers, "iPXE over a poor link")
        servers.connect(machine.hardware)
        switch_stack_on(machine)
        machine.variables.set("Timeout", b"\0\0")
        machine.power_on()
        machine.wait_for(f"option started: {PXE_IPV4}")
        assert machine.wait_for("loader started: (.*)", NETWORK_PATIENCE)[1] == "iPXE over a poor link"
        assert servers.frames_lost > 0


def test_the_ipv6_entry_starts_ipxe_over_ipv6(machine, tmp_path):
    with ipxe_servers(tmp_path / "servers") as servers:
        serve_ipxe(servers, "iPXE, fetched over IPv6")
        servers.connect(machine.hardware)
        switch_stack_on(machine)
        setup.preset(machine, "NetworkStackVar", ipv4Boot=0, ipv6Boot=1)
        machine.variables.set("Timeout", b"\0\0")
        machine.power_on()
        machine.wait_for(f"option started: {PXE_IPV6}")
        assert machine.wait_for("loader started: (.*)", NETWORK_PATIENCE)[1] == "iPXE, fetched over IPv6"
        assert re.search(r"sent \S+/snponly\.efi to fd28::", (servers.folder / "dnsmasq.log").read_text())
