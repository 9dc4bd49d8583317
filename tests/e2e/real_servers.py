"""Debian's DHCP, DNS and TFTP server (dnsmasq) and web server (nginx) on the board's network card, in a network
namespace of the test's own that holds nothing else: the card is a tap device there, and the board runs inside it too.

Each of the two kinds of file, the index and the images, is sent in one of three ways: with its length, in chunks, or
up to the end of the connection.

For a network boot, DHCP names a file of the TFTP folder to a firmware's PXE client, and iPXE, once that has started,
gets a file of its own: the folder's name or an address on the web server.

The card can also reach the tap device over a poor link, which holds every frame for a while and loses some, or loses
and holds chosen DHCP messages: `tests/e2e/link_relay.py`, run inside the namespace, carries the frames between the tap
device and a socket that QEMU connects to.
"""

import itertools
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

import pytest

from tools.network.update_server import UpdateFiles
from tools.virtual_board import build_setting

NEEDED = {"ip": "iproute2", "dnsmasq": "dnsmasq-base", "nginx": "nginx"}
ROUTER_ADDRESS, BOARD_ADDRESS, PREFIX = "192.168.77.1", "192.168.77.50", 24
ROUTER_ADDRESS_6, BOARD_ADDRESS_6, PREFIX_6 = "fd28::1", "fd28::50", 64
TAP = "board0"
WEB = f"http://{ROUTER_ADDRESS}"
# What a firmware's PXE client says it is, in DHCP's client-architecture option.
UEFI_X64_CLIENT = 7
WITH_LENGTH, IN_CHUNKS, UP_TO_CLOSE = "with its length", "in chunks", "up to the close"
STARTUP_SECONDS = 10

_namespaces = itertools.count()
_CHECKOUT = Path(__file__).resolve().parents[2]


@dataclass
class PoorLink:
    """Each frame, either way, is lost with the chance `loss`, else held for `hold` seconds. `lose_every` loses every
    nth frame of each way besides. `dhcp_drops` and `dhcp_holds` name DHCP messages by type: "DISCOVER:1" loses the
    first DISCOVER, "OFFER:2" holds each OFFER 2 s longer."""
    loss: float = 0.05
    hold: float = 0.05
    seed: int = 28
    lose_every: int = 0
    dhcp_drops: tuple = ()
    dhcp_holds: tuple = ()

    def arguments(self):
        return ["--loss", str(self.loss), "--delay", str(self.hold), "--seed", str(self.seed),
                "--lose-every", str(self.lose_every), *(f"--drop={rule}" for rule in self.dhcp_drops),
                *(f"--hold={rule}" for rule in self.dhcp_holds)]


# A response filter that never matches drops the length of what it passes on, so nginx sends it in chunks, or, where
# chunks are switched off, up to the end of the connection.
_UNKNOWN_LENGTH = "sub_filter 'no-such-text-in-any-update-file-8c1f' ''; sub_filter_types *;"
_WAYS = {WITH_LENGTH: "", IN_CHUNKS: _UNKNOWN_LENGTH, UP_TO_CLOSE: _UNKNOWN_LENGTH + " chunked_transfer_encoding off;"}


def missing_for_real_servers():
    """What this machine lacks to run the real servers, in words; empty when nothing."""
    missing = [f"{tool} (Debian package {package})" for tool, package in NEEDED.items() if not shutil.which(tool)]
    if os.geteuid() != 0:
        missing.append("root, for a network namespace and a tap device")
    elif not os.path.exists("/dev/net/tun"):
        missing.append("/dev/net/tun, for the tap device")
    return missing


def _nginx_configuration(folder, index_way, image_way):
    return f"""
daemon off;
master_process off;
pid {folder}/nginx.pid;
error_log {folder}/nginx.errors warn;
events {{ worker_connections 64; }}
http {{
    access_log {folder}/nginx.access;
    client_body_temp_path {folder}/temp;
    default_type application/octet-stream;
    keepalive_timeout 60s;
    server {{
        listen {ROUTER_ADDRESS}:80;
        root {folder}/www;
        location /updates/index/ {{ {_WAYS[index_way]} }}
        location /updates/images/ {{ {_WAYS[image_way]} }}
    }}
}}
"""


class RealServers(UpdateFiles):
    """The router's address serves DHCP, DNS and HTTP; so does the build's fallback DNS server, which exists only in
    this namespace."""

    def __init__(self, folder, index_way=WITH_LENGTH, image_way=WITH_LENGTH, boot_file=None, ipxe_boot_file=None,
                 link=None, dhcp=True):
        """Without `dhcp`, dnsmasq serves no addresses."""
        if missing := missing_for_real_servers():
            pytest.fail("The tests against real servers need " + ", ".join(missing) + ".", pytrace=False)
        self.folder = Path(folder)
        self.www = self.folder / "www"
        self.www.mkdir(parents=True, exist_ok=True)
        self.tftp = self.folder / "tftp"
        self.tftp.mkdir(exist_ok=True)
        (self.folder / "temp").mkdir(exist_ok=True)
        self.boot_file, self.ipxe_boot_file = boot_file, ipxe_boot_file
        self.link = link
        self._cable = self.folder / "cable"
        self._link_log = self.folder / "link.log"
        self._dhcp = dhcp
        self.namespace = f"velmora-{os.getpid()}-{next(_namespaces)}"
        self.fallback_dns = build_setting("FALLBACK_DNS_SERVER")
        self._servers = []
        self._ways = index_way, image_way

    def __enter__(self):
        self._run("ip", "netns", "add", self.namespace)
        try:
            self._inside("ip", "link", "set", "lo", "up")
            self._inside("ip", "tuntap", "add", "dev", TAP, "mode", "tap")
            self._inside("ip", "address", "add", f"{ROUTER_ADDRESS}/{PREFIX}", "dev", TAP)
            self._inside("ip", "address", "add", f"{self.fallback_dns}/32", "dev", TAP)
            self._inside("ip", "-6", "address", "add", f"{ROUTER_ADDRESS_6}/{PREFIX_6}", "dev", TAP, "nodad")
            self._inside("ip", "link", "set", TAP, "up")
            self._start_dnsmasq()
            self._start_nginx()
            if self.link:
                self._start_link()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        for server in self._servers:
            self._stop(server)
        subprocess.run(["ip", "netns", "delete", self.namespace], capture_output=True)

    def stop_web_server(self):
        """Nothing answers on port 80 from now on: nginx runs as one process, and it has ended."""
        self._stop(self._web_server)

    def connect(self, hardware):
        """Gives the board its network card, with the board inside the namespace."""
        if self.link:
            hardware.network_cards.append(f"stream,server=off,addr.type=unix,addr.path={self._cable}")
        else:
            hardware.network_cards.append(f"tap,ifname={TAP},script=no,downscript=no")
        hardware.network_namespace = self.namespace

    @property
    def requests(self):
        """The lines of nginx's access log."""
        log = self.folder / "nginx.access"
        return log.read_text().splitlines() if log.exists() else []

    @property
    def relayed(self):
        """What the poor link has lost and held, in its own words, a line each."""
        return self._link_log.read_text().splitlines()[1:] if self._link_log.exists() else []

    @property
    def frames_lost(self):
        """How many frames the poor link has lost."""
        return sum(line.startswith(("lost", "dropped")) for line in self.relayed)

    @property
    def dhcp_log(self):
        """dnsmasq's lines about DHCP."""
        log = self.folder / "dnsmasq.log"
        return [line for line in log.read_text().splitlines() if "DHCP" in line] if log.exists() else []

    @property
    def lookups(self):
        """The names that dnsmasq was asked for."""
        log = self.folder / "dnsmasq.log"
        return [line.split()[-3] for line in log.read_text().splitlines() if " query[A] " in line]

    def _start_dnsmasq(self):
        hosts = {build_setting(name) for name in ("UPDATE_HOST", "ALTERNATE_UPDATE_HOST", "UPDATE_INDEX_HOST")}
        log = self.folder / "dnsmasq.log"
        self._serve(log, "dnsmasq", "--keep-in-foreground", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                    "--bind-interfaces", f"--interface={TAP}", "--except-interface=lo", "--user=root",
                    f"--pid-file={self.folder}/dnsmasq.pid", f"--dhcp-leasefile={self.folder}/dnsmasq.leases",
                    *([f"--dhcp-range={BOARD_ADDRESS},{BOARD_ADDRESS},255.255.255.0,1h",
                       f"--dhcp-option=option:router,{ROUTER_ADDRESS}",
                       f"--dhcp-option=option:dns-server,{ROUTER_ADDRESS}"] if self._dhcp else []),
                    *(f"--address=/{host}/{ROUTER_ADDRESS}" for host in sorted(hosts)),
                    "--log-queries", "--log-dhcp", f"--log-facility={log}", *self._boot_options())
        self._await(lambda: log.exists() and "started" in log.read_text(), "dnsmasq", log)

    def _boot_options(self):
        if not self.boot_file:
            return []
        # iPXE asks again once it runs, and says who it is; without a file of its own it would start itself again.
        options = ["--enable-tftp", f"--tftp-root={self.tftp}",
                   f"--dhcp-match=set:uefi,option:client-arch,{UEFI_X64_CLIENT}", "--dhcp-userclass=set:ipxe,iPXE",
                   f"--dhcp-boot=tag:uefi,tag:!ipxe,{self.boot_file}"]
        if self.ipxe_boot_file:
            options.append(f"--dhcp-boot=tag:ipxe,{self.ipxe_boot_file}")
        # Over IPv6 the file is named by its address.
        options += [f"--dhcp-range={BOARD_ADDRESS_6},{BOARD_ADDRESS_6},{PREFIX_6},1h",
                    f"--dhcp-option=option6:bootfile-url,tftp://[{ROUTER_ADDRESS_6}]/{self.boot_file}"]
        return options

    def _start_link(self):
        relay = Path(__file__).with_name("link_relay.py")
        output = self.folder / "link.output"
        link = self._serve(output, sys.executable, str(relay), "--tap", TAP, "--socket", str(self._cable), "--log",
                           str(self._link_log), *self.link.arguments())
        self._await(lambda: self._link_log.exists() or link.poll() is not None, "the link", output)
        if link.poll() is not None:
            raise RuntimeError(f"the link did not start: {output.read_text()}")

    def _start_nginx(self):
        configuration = self.folder / "nginx.conf"
        configuration.write_text(_nginx_configuration(self.folder, *self._ways))
        errors = self.folder / "nginx.errors"
        server = self._web_server = self._serve(self.folder / "nginx.output", "nginx", "-c", str(configuration), "-p",
                                                str(self.folder), "-e", str(errors))
        self._await(lambda: (self.folder / "nginx.pid").exists() or server.poll() is not None, "nginx", errors)
        if server.poll() is not None:
            raise RuntimeError(f"nginx did not start: {errors.read_text() if errors.exists() else ''}")

    def _serve(self, output, *command):
        with open(output, "w") as out:
            server = subprocess.Popen(["ip", "netns", "exec", self.namespace, *command], stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.STDOUT, cwd=_CHECKOUT)
        self._servers.append(server)
        return server

    @staticmethod
    def _stop(server):
        if server.poll() is None:
            server.terminate()
        server.wait()

    @staticmethod
    def _await(condition, what, log):
        deadline = time.monotonic() + STARTUP_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise RuntimeError(f"{what} did not start: {log.read_text() if log.exists() else ''}")
            time.sleep(0.05)

    def _inside(self, *command):
        self._run("ip", "netns", "exec", self.namespace, *command)

    @staticmethod
    def _run(*command):
        subprocess.run(command, check=True, capture_output=True)

