"""A link of the test's own between the board's network card and a tap device, which loses or holds chosen DHCP
messages: the host's kernel may have no traffic shaping, and a test must say exactly which packet goes astray.

Runs inside the servers' network namespace, where it opens the tap device; QEMU connects to its socket as to a
`-netdev stream`, whose frames each come after their length as four bytes. Each message that it drops or holds is
written to its log as it happens:

    python3 link_relay.py --tap board0 --socket PATH --log PATH [--drop DISCOVER:1] [--hold OFFER:2.0]
                          [--delay 0.25] [--loss 0.05 --seed 28] [--lose-every 10]

`--delay` holds every frame, each way, for that many seconds; `--loss` loses each frame with that chance, from a
sequence that the seed fixes; `--lose-every N` loses every Nth frame of each way.
"""

import argparse
import fcntl
import heapq
import itertools
import os
import random
import select
import socket
import struct
import sys
import threading
import time

_TUNSETIFF = 0x400454CA
_IFF_TAP, _IFF_NO_PI = 0x0002, 0x1000
_LENGTH = struct.Struct("!I")
_ETHERNET_HEADER, _IPV4, _UDP = 14, 0x0800, 17
_DHCP_PORTS = {67, 68}
_DHCP_OPTIONS_AT, _MESSAGE_TYPE, _END, _PAD = 240, 53, 255, 0
MESSAGE_TYPES = {1: "DISCOVER", 2: "OFFER", 3: "REQUEST", 4: "DECLINE", 5: "ACK", 6: "NAK", 7: "RELEASE"}


def dhcp_message_type(frame):
    """The DHCP message type of an Ethernet frame, as in MESSAGE_TYPES, or None."""
    if len(frame) < _ETHERNET_HEADER + 20 or struct.unpack_from("!H", frame, 12)[0] != _IPV4:
        return None
    ip = frame[_ETHERNET_HEADER:]
    header = (ip[0] & 0x0F) * 4
    if ip[9] != _UDP or len(ip) < header + 8:
        return None
    source, destination = struct.unpack_from("!HH", ip, header)
    if source not in _DHCP_PORTS or destination not in _DHCP_PORTS:
        return None
    options = ip[header + 8 + _DHCP_OPTIONS_AT:]
    at = 0
    while at < len(options) and options[at] != _END:
        if options[at] == _PAD:
            at += 1
            continue
        if at + 1 >= len(options):
            return None
        kind, length = options[at], options[at + 1]
        if kind == _MESSAGE_TYPE and length == 1 and at + 2 < len(options):
            return MESSAGE_TYPES.get(options[at + 2])
        at += 2 + length
    return None


class Relay:
    def __init__(self, tap, path, log, drops, holds, delay=0.0, loss=0.0, seed=0, lose_every=0):
        self._tap = os.open("/dev/net/tun", os.O_RDWR)
        fcntl.ioctl(self._tap, _TUNSETIFF, struct.pack("16sH", tap.encode(), _IFF_TAP | _IFF_NO_PI))
        self._listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._listener.bind(path)
        self._listener.listen(1)
        self._log = open(log, "a", buffering=1)
        self._drops = dict(drops)  # Message type: how many more to drop.
        self._holds = dict(holds)  # Message type: seconds.
        self._board = None
        self._sending = threading.Lock()
        self._delay, self._loss, self._lose_every = delay, loss, lose_every
        self._chance = random.Random(seed)
        self._counts = {"from the board": 0, "to the board": 0}
        self._due = []  # (time, order, send, frame): what is on its way.
        self._order = itertools.count()
        self._arrived = threading.Condition()
        threading.Thread(target=self._deliver, daemon=True).start()
        self._log.write("relay ready\n")

    def run(self):
        threading.Thread(target=self._from_tap, daemon=True).start()
        while True:
            board, _ = self._listener.accept()
            with self._sending:
                self._board = board
            with board, board.makefile("rb") as stream:
                while length := stream.read(_LENGTH.size):
                    frame = stream.read(*_LENGTH.unpack(length))
                    if not self._dropped(frame, "from the board"):
                        self._send_later(self._delay, self._to_tap, frame)
            with self._sending:
                self._board = None

    def _from_tap(self):
        while True:
            select.select([self._tap], [], [])
            frame = os.read(self._tap, 65536)
            kind = dhcp_message_type(frame)
            if self._dropped(frame, "to the board"):
                continue
            if kind in self._holds:
                self._log.write(f"held DHCP{kind} for {self._holds[kind]} s\n")
            self._send_later(self._delay + self._holds.get(kind, 0), self._to_board, frame)

    def _dropped(self, frame, direction):
        kind = dhcp_message_type(frame)
        self._counts[direction] += 1
        lost = self._lose_every and self._counts[direction] % self._lose_every == 0
        if lost or (self._loss and self._chance.random() < self._loss):
            self._log.write(f"lost frame {self._counts[direction]} {direction}" + (f", DHCP{kind}" if kind else "") + "\n")
            return True
        if kind is None or self._drops.get(kind, 0) == 0:
            return False
        self._drops[kind] -= 1
        self._log.write(f"dropped DHCP{kind} {direction}\n")
        return True

    def _send_later(self, delay, send, frame):
        if not delay:
            return send(frame)
        with self._arrived:
            heapq.heappush(self._due, (time.monotonic() + delay, next(self._order), send, frame))
            self._arrived.notify()

    def _deliver(self):
        while True:
            with self._arrived:
                while not self._due or self._due[0][0] > time.monotonic():
                    self._arrived.wait(self._due[0][0] - time.monotonic() if self._due else None)
                _, _, send, frame = heapq.heappop(self._due)
            send(frame)

    def _to_tap(self, frame):
        os.write(self._tap, frame)

    def _to_board(self, frame):
        with self._sending:
            if self._board:
                try:
                    self._board.sendall(_LENGTH.pack(len(frame)) + frame)
                except OSError:
                    pass


def _rule(value, convert):
    kind, _, amount = value.partition(":")
    if kind not in MESSAGE_TYPES.values():
        raise argparse.ArgumentTypeError(f"no DHCP message type {kind}")
    return kind, convert(amount)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tap", required=True)
    parser.add_argument("--socket", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--drop", action="append", default=[], type=lambda value: _rule(value, int))
    parser.add_argument("--hold", action="append", default=[], type=lambda value: _rule(value, float))
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--loss", type=float, default=0.0)
    parser.add_argument("--seed", type=int, default=0)
    parser.add_argument("--lose-every", type=int, default=0)
    arguments = parser.parse_args()
    Relay(arguments.tap, arguments.socket, arguments.log, arguments.drop, arguments.hold, arguments.delay,
          arguments.loss, arguments.seed, arguments.lose_every).run()


if __name__ == "__main__":
    sys.exit(main())
