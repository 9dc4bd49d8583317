"""The online update against Debian's dnsmasq and nginx in cable mode, down to the reset into the new firmware, with
bodies that come in chunks or up to the end of the connection, and on links that lose, delay and hold packets."""

import subprocess
import time

import pytest

from tests.e2e.real_servers import IN_CHUNKS, ROUTER_ADDRESS, UP_TO_CLOSE, WITH_LENGTH, PoorLink, RealServers
from tests.e2e.test_online_update import UPDATE, look, open_flash_tool, start
from tools.network.update_server import update_version
from tools.virtual_board import build_setting

# Asks as the board asks, and prints the head of the answer.
_HEAD_OF = """
import socket, sys
with socket.create_connection((sys.argv[1], 80)) as server:
    server.sendall(b"GET " + sys.argv[2].encode() + b" HTTP/1.1\\r\\nHost: x\\r\\nConnection: Keep-Alive\\r\\n\\r\\n")
    received = b""
    while b"\\r\\n\\r\\n" not in received:
        received += server.recv(4096)
print(received.split(b"\\r\\n\\r\\n")[0].decode().lower())
"""


def head_of(servers, path):
    return subprocess.run(["ip", "netns", "exec", servers.namespace, "python3", "-c", _HEAD_OF, ROUTER_ADDRESS, path],
                          check=True, capture_output=True, text=True, timeout=10).stdout


def way_sent(head):
    chunked, length = "transfer-encoding: chunked" in head, "content-length:" in head
    return {(False, True): WITH_LENGTH, (True, False): IN_CHUNKS, (False, False): UP_TO_CLOSE}.get((chunked, length))


def zipped_from_a_folder(folder, image):
    """As `zip -r` makes it: the folders come first, as entries of their own."""
    (folder / "BIOS" / "X100M").mkdir(parents=True)
    (folder / "BIOS" / "X100M" / "UPDATE.CAP").write_bytes(image)
    subprocess.run(["zip", "-q", "-r", "update.zip", "BIOS"], cwd=folder, check=True)
    return (folder / "update.zip").read_bytes()


def update_to_the_new_firmware(machine, servers, name):
    stick = machine.add_stick()
    start(machine)
    machine.press_read("enter", "enter")
    assert machine.wait_for("update offered: (.*)", timeout=120)[1].endswith(f"-{update_version()}.ZIP")
    machine.wait_for("online update page shown: download")
    machine.press("enter")
    machine.wait_for("update downloaded", timeout=120)
    machine.wait_for(r"box shown: .*Download successfully!")
    look(machine, f"real_servers_{name}")
    machine.press("enter")
    assert machine.wait_for(r"flash written: version (\d+)", timeout=120)[1] == str(update_version())
    machine.wait_for("setup driver started")
    assert open_flash_tool(machine) == str(update_version())
    return stick


@pytest.mark.parametrize("index_way, image_way", [
    (WITH_LENGTH, WITH_LENGTH), (IN_CHUNKS, UP_TO_CLOSE), (UP_TO_CLOSE, IN_CHUNKS)])
def test_a_zip_of_a_folder_leads_to_the_new_firmware_however_the_files_are_sent(machine, tmp_path, index_way, image_way):
    update = UPDATE.read_bytes()
    with RealServers(tmp_path / "servers", index_way, image_way) as servers:
        servers.connect(machine.hardware)
        servers.publish(update_version(), zipped_from_a_folder(tmp_path, update))
        model = build_setting("BOARD_MODEL").replace(" ", "-")
        assert way_sent(head_of(servers, f"/updates/index/main/{model}.idx")) == index_way
        assert way_sent(head_of(servers, f"/updates/images/{model}-{update_version()}.ZIP")) == image_way

        stick = update_to_the_new_firmware(machine, servers, f"{index_way}_then_{image_way}".replace(" ", "_"))
        assert stick.read("UPDATE.CAP") == update
        assert set(servers.lookups) == {build_setting("UPDATE_HOST")}
        assert len(servers.requests) >= 2


# dnsmasq pings an address before it offers it, so its first offer comes about 3 s after the DISCOVER.
@pytest.mark.parametrize("drop, hold, relayed", [
    (["DISCOVER:1"], [], "dropped DHCPDISCOVER from the board"),
    ([], ["OFFER:2"], "held DHCPOFFER for 2.0 s"),
], ids=["first DISCOVER lost", "OFFER held 2 s"])
def test_a_lost_or_late_dhcp_offer_still_leads_to_the_new_firmware(machine, tmp_path, drop, hold, relayed):
    update = UPDATE.read_bytes()
    with RealServers(tmp_path / "servers", link=PoorLink(loss=0, hold=0, dhcp_drops=drop, dhcp_holds=hold)) as servers:
        servers.connect(machine.hardware)
        servers.publish(update_version(), zipped_from_a_folder(tmp_path, update))
        stick = update_to_the_new_firmware(machine, servers, "dhcp_" + relayed.split()[0])
        assert relayed in servers.relayed
        assert any("DHCPACK" in line for line in servers.dhcp_log)
        assert stick.read("UPDATE.CAP") == update


def test_without_a_dhcp_server_cable_mode_ends_with_connection_failed(machine, tmp_path):
    with RealServers(tmp_path / "servers", dhcp=False) as servers:
        servers.connect(machine.hardware)
        servers.publish(update_version(), zipped_from_a_folder(tmp_path, UPDATE.read_bytes()))
        start(machine)
        machine.press_read("enter", "enter")
        asked = time.monotonic()
        machine.wait_for("connection to .*: no DHCP offer within 28 s$", timeout=120)
        waited = time.monotonic() - asked
        machine.wait_for("online update ended: no connection")
        machine.wait_for("online update page shown: result")
        look(machine, "real_servers_no_dhcp")
        # The board's clock, not ours, counts the 30 s; ours only sees that they were not cut short.
        print(f"gave up on DHCP after {waited:.1f} s")
        assert waited > 25 and not servers.requests


# Half the round trip each way. Every tenth frame of each way is a loss of 10 %, which may hit any message of DHCP, DNS
# or TCP; the relay's log names the DHCP ones.
@pytest.mark.parametrize("delay, lose_every", [(0.25, 0), (0.15, 10)], ids=["500 ms path", "10 % loss on 300 ms"])
def test_a_slow_or_lossy_link_still_brings_the_new_firmware(machine, tmp_path, delay, lose_every):
    with RealServers(tmp_path / "servers", link=PoorLink(loss=0, hold=delay, lose_every=lose_every)) as servers:
        servers.connect(machine.hardware)
        servers.publish(update_version(), zipped_from_a_folder(tmp_path, UPDATE.read_bytes()))
        start(machine)
        machine.press_read("enter", "enter")
        assert machine.wait_for("update offered: (.*)", timeout=180)[1].endswith(f"-{update_version()}.ZIP")
        machine.wait_for("online update page shown: download")
        look(machine, f"real_servers_slow_{int(delay * 2000)}_ms")
        machine.press("enter")
        machine.wait_for("update downloaded", timeout=600)
        machine.wait_for(r"box shown: .*Download successfully!")
        assert (servers.frames_lost > 0) == bool(lose_every)
