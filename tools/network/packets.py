"""Ethernet frames, IPv4 packets and UDP datagrams, as far as the local internet needs them."""

import struct
from socket import inet_aton, inet_ntoa
from typing import NamedTuple

IPV4, ARP, PPPOE_DISCOVERY, PPPOE_SESSION = 0x0800, 0x0806, 0x8863, 0x8864
TCP, UDP = 6, 17
BROADCAST = b"\xff" * 6

_ETHERNET = struct.Struct("!6s6sH")
_ARP = struct.Struct("!6sH6s4s6s4s")
_IPV4 = struct.Struct("!BBHIBBH4s4s")
_UDP = struct.Struct("!HHHH")
_ARP_REQUEST, _ARP_REPLY = 1, 2


class Frame(NamedTuple):
    destination: bytes
    source: bytes
    type: int
    payload: bytes

    @classmethod
    def parse(cls, data):
        return cls(*_ETHERNET.unpack_from(data), data[_ETHERNET.size:])

    def pack(self):
        return _ETHERNET.pack(*self[:3]) + self.payload


class Packet(NamedTuple):
    source: str
    destination: str
    protocol: int
    payload: bytes

    @classmethod
    def parse(cls, data):
        first, _, length, _, _, protocol, _, source, destination = _IPV4.unpack_from(data)
        return cls(inet_ntoa(source), inet_ntoa(destination), protocol, data[(first & 0xF) * 4:length])

    def pack(self):
        def header(checksum):
            return _IPV4.pack(0x45, 0, _IPV4.size + len(self.payload), 0, 64, self.protocol, checksum,
                              inet_aton(self.source), inet_aton(self.destination))
        return header(-sum(struct.unpack("!10H", header(0))) % 0xFFFF) + self.payload


class Datagram(NamedTuple):
    source_port: int
    destination_port: int
    payload: bytes

    @classmethod
    def parse(cls, data):
        return cls(*_UDP.unpack_from(data)[:2], data[_UDP.size:])

    def reply(self, payload):
        """The bytes of a datagram in the other direction, without a checksum."""
        return _UDP.pack(self.destination_port, self.source_port, _UDP.size + len(payload), 0) + payload


def answer_arp(frame, own_mac, is_ours):
    """The reply to a request for an address that `is_ours`, or None."""
    layout, operation, mac, asker, _, wanted = _ARP.unpack_from(frame.payload)
    if operation != _ARP_REQUEST or asker == wanted or not is_ours(inet_ntoa(wanted)):
        return None
    return Frame(mac, own_mac, ARP, _ARP.pack(layout, _ARP_REPLY, own_mac, wanted, mac, asker))
