"""Debian's DHCP and DNS server (dnsmasq) and web server (nginx) on the board's network card, in a network namespace of
the test's own that holds nothing else: the card is a tap device there, and the board runs inside it too.

Each of the two kinds of file, the index and the images, is sent in one of three ways: with its length, in chunks, or
up to the end of the connection. Between the card and the tap there may be a link of the test's own
(`tests/e2e/link_relay.py`), which drops or holds chosen DHCP messages.
"""

import itertools
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

from tools.network.update_server import UpdateFiles
from tools.virtual_board import build_setting

NEEDED = {"ip": "iproute2", "dnsmasq": "dnsmasq-base", "nginx": "nginx"}
ROUTER_ADDRESS, BOARD_ADDRESS, PREFIX = "192.168.77.1", "192.168.77.50", 24
TAP = "board0"
WITH_LENGTH, IN_CHUNKS, UP_TO_CLOSE = "with its length", "in chunks", "up to the close"
STARTUP_SECONDS = 10

_namespaces = itertools.count()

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

    def __init__(self, folder, index_way=WITH_LENGTH, image_way=WITH_LENGTH, dhcp=True, drop=(), hold=(), delay=0.0,
                 lose_every=0):
        """`drop`, `hold`, `delay` and `lose_every` are the link relay's (`tests/e2e/link_relay.py`), such as
        "DISCOVER:1" and "OFFER:2"; without any, the card is the tap device itself. Without `dhcp`, dnsmasq serves
        only DNS."""
        if missing := missing_for_real_servers():
            pytest.fail("The tests against real servers need " + ", ".join(missing) + ".", pytrace=False)
        self.folder = Path(folder)
        self.www = self.folder / "www"
        self.www.mkdir(parents=True, exist_ok=True)
        (self.folder / "temp").mkdir(exist_ok=True)
        self.namespace = f"velmora-{os.getpid()}-{next(_namespaces)}"
        self.fallback_dns = build_setting("FALLBACK_DNS_SERVER")
        self._servers = []
        self._ways = index_way, image_way
        self._dhcp = dhcp
        self._relay_rules = [*(("--drop", rule) for rule in drop), *(("--hold", rule) for rule in hold),
                             *([("--delay", str(delay))] if delay else []),
                             *([("--lose-every", str(lose_every))] if lose_every else [])]
        self.relay_log = self.folder / "relay.log"
        self._relay_socket = self.folder / "relay.socket"

    def __enter__(self):
        self._run("ip", "netns", "add", self.namespace)
        try:
            self._inside("ip", "link", "set", "lo", "up")
            self._inside("ip", "tuntap", "add", "dev", TAP, "mode", "tap")
            self._inside("ip", "address", "add", f"{ROUTER_ADDRESS}/{PREFIX}", "dev", TAP)
            self._inside("ip", "address", "add", f"{self.fallback_dns}/32", "dev", TAP)
            self._inside("ip", "link", "set", TAP, "up")
            self._start_dnsmasq()
            self._start_nginx()
            if self._relay_rules:
                self._start_relay()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *_):
        for server in self._servers:
            server.terminate()
            server.wait()
        subprocess.run(["ip", "netns", "delete", self.namespace], capture_output=True)

    def connect(self, hardware):
        """Gives the board its network card, with the board inside the namespace."""
        if self._relay_rules:
            hardware.network_cards.append(f"stream,server=off,addr.type=unix,addr.path={self._relay_socket}")
        else:
            hardware.network_cards.append(f"tap,ifname={TAP},script=no,downscript=no")
        hardware.network_namespace = self.namespace

    @property
    def relayed(self):
        """What the link relay has dropped and held, in its own words."""
        return self.relay_log.read_text().splitlines()[1:] if self.relay_log.exists() else []

    @property
    def dhcp_log(self):
        """dnsmasq's lines about DHCP."""
        log = self.folder / "dnsmasq.log"
        return [line for line in log.read_text().splitlines() if "DHCP" in line] if log.exists() else []

    @property
    def requests(self):
        """The lines of nginx's access log."""
        log = self.folder / "nginx.access"
        return log.read_text().splitlines() if log.exists() else []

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
                    "--log-queries", "--log-dhcp", f"--log-facility={log}")
        self._await(lambda: log.exists() and "started" in log.read_text(), "dnsmasq", log)

    def _start_nginx(self):
        configuration = self.folder / "nginx.conf"
        configuration.write_text(_nginx_configuration(self.folder, *self._ways))
        errors = self.folder / "nginx.errors"
        server = self._serve(self.folder / "nginx.output", "nginx", "-c", str(configuration), "-p", str(self.folder),
                             "-e", str(errors))
        self._await(lambda: (self.folder / "nginx.pid").exists() or server.poll() is not None, "nginx", errors)
        if server.poll() is not None:
            raise RuntimeError(f"nginx did not start: {errors.read_text() if errors.exists() else ''}")

    def _start_relay(self):
        relay = Path(__file__).with_name("link_relay.py")
        rules = [part for rule in self._relay_rules for part in rule]
        server = self._serve(self.folder / "relay.output", sys.executable, str(relay), "--tap", TAP, "--socket",
                             str(self._relay_socket), "--log", str(self.relay_log), *rules)
        self._await(lambda: self.relay_log.exists() or server.poll() is not None, "the link relay",
                    self.folder / "relay.output")
        if server.poll() is not None:
            raise RuntimeError(f"the link relay did not start: {(self.folder / 'relay.output').read_text()}")

    def _serve(self, output, *command):
        with open(output, "w") as out:
            server = subprocess.Popen(["ip", "netns", "exec", self.namespace, *command], stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=subprocess.STDOUT)
        self._servers.append(server)
        return server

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
