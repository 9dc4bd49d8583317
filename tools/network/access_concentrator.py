"""The provider's end of a PPPoE connection, for one client on a wire that loses nothing."""

import hashlib
import os
import struct
from socket import inet_aton

from tools.network.packets import PPPOE_DISCOVERY, PPPOE_SESSION

SESSION, PADO, PADI, PADR, PADS, PADT = 0x00, 0x07, 0x09, 0x19, 0x65, 0xA7
AC_NAME, AC_COOKIE = 0x0102, 0x0104
IP, IPCP, LCP, PAP, CHAP = 0x0021, 0x8021, 0xC021, 0xC023, 0xC223
CONFIGURE_REQUEST, CONFIGURE_ACK, CONFIGURE_NAK = 1, 2, 3
PAP_REQUEST, PAP_ACK, PAP_NAK = 1, 2, 3
CHALLENGE, RESPONSE, SUCCESS, FAILURE = 1, 2, 3, 4
IP_ADDRESS, PRIMARY_DNS, SECONDARY_DNS = 3, 129, 131

_AUTHENTICATION_OPTIONS = {None: b"", "pap": b"\x03\x04\xc0\x23", "chap": b"\x03\x05\xc2\x23\x05"}
_HEADER = struct.Struct("!BBHH")
_VERSION_AND_TYPE = 0x11
_SESSION_ID = 0x1234
_MRU = 1492


def _tag(kind, value):
    return struct.pack("!HH", kind, len(value)) + value


def _counted(value):
    return bytes([len(value)]) + value


def _address_options(addresses):
    return b"".join(bytes([kind, 6]) + inet_aton(address) for kind, address in addresses.items())


class AccessConcentrator:
    """`send` takes an EtherType and a payload for the client, `route` an IP packet from it."""

    ADDRESS, CLIENT_ADDRESS, DNS_SERVER = "198.51.100.1", "198.51.100.77", "198.51.100.53"

    def __init__(self, send, route):
        self.account = self.password = "velmora"
        self.authentication = "chap"  # Or "pap", or None.
        # Negotiates the link anew at the client's first IP packet, as RFC 1661 allows while it is open.
        self.renegotiates = False
        self.events = []  # "session", "logged in", "refused", "link negotiated anew", "PADT".
        self.connected = False
        self._send, self._route = send, route
        self._cookie, self._challenge = os.urandom(8), os.urandom(16)
        self._link_acks = 0

    def receive(self, payload):
        _, code, session, length = _HEADER.unpack_from(payload)
        body = payload[_HEADER.size:_HEADER.size + length]
        if code == PADI:  # The client's tags go back as they came, its service name among them.
            self._send_pppoe(PADO, 0, body + _tag(AC_NAME, b"local") + _tag(AC_COOKIE, self._cookie))
        elif code == PADR and _tag(AC_COOKIE, self._cookie) in body:
            self.events.append("session")
            self._link_acks = 0
            self._send_pppoe(PADS, _SESSION_ID, body)
            self._send_control(LCP, CONFIGURE_REQUEST, 1, _AUTHENTICATION_OPTIONS[self.authentication])
        elif code == PADT and session == _SESSION_ID:
            self.events.append("PADT")
            self.connected = False
        elif code == SESSION and session == _SESSION_ID:
            self._receive_ppp(int.from_bytes(body[:2], "big"), body[2:])

    def deliver(self, packet):
        if self.connected and len(packet) <= _MRU:
            self._send_pppoe(SESSION, _SESSION_ID, struct.pack("!H", IP) + packet)

    def hang_up(self):
        self.connected = False
        self._send_pppoe(PADT, _SESSION_ID, b"")

    def _receive_ppp(self, protocol, packet):
        if protocol == IP:
            if self.connected and self.renegotiates:
                self.renegotiates = False
                self.events.append("link negotiated anew")
                self._link_acks = 0
                self._send_control(LCP, CONFIGURE_REQUEST, 2, _AUTHENTICATION_OPTIONS[self.authentication])
            if self.connected:
                self._route(packet)
            return
        code, identifier, data = packet[0], packet[1], packet[4:]
        account, password = self.account.encode(), self.password.encode()
        if protocol == LCP and code in (CONFIGURE_REQUEST, CONFIGURE_ACK):
            self._negotiate_link(code, identifier, data)
        elif (protocol, code) == (PAP, PAP_REQUEST):
            self._finish_login(data == _counted(account) + _counted(password), PAP, PAP_ACK, PAP_NAK, identifier)
        elif (protocol, code) == (CHAP, RESPONSE):
            digest = hashlib.md5(bytes([identifier]) + password + self._challenge).digest()
            self._finish_login(data == _counted(digest) + account, CHAP, SUCCESS, FAILURE, identifier)
        elif (protocol, code) == (IPCP, CONFIGURE_REQUEST):
            offer = _address_options({IP_ADDRESS: self.CLIENT_ADDRESS, PRIMARY_DNS: self.DNS_SERVER,
                                      SECONDARY_DNS: self.DNS_SERVER})
            self.connected = data == offer
            self._send_control(IPCP, CONFIGURE_ACK if self.connected else CONFIGURE_NAK, identifier, offer)

    def _negotiate_link(self, code, identifier, data):
        if code == CONFIGURE_REQUEST:
            self._send_control(LCP, CONFIGURE_ACK, identifier, data)
        self._link_acks += 1
        if self._link_acks == 2 and self.authentication == "chap":
            self._send_control(CHAP, CHALLENGE, 7, _counted(self._challenge) + b"local")
        elif self._link_acks == 2 and self.authentication is None:
            self._start_ipcp()

    def _finish_login(self, correct, protocol, accept, refuse, identifier):
        self.events.append("logged in" if correct else "refused")
        self._send_control(protocol, accept if correct else refuse, identifier, b"\0")
        if correct:
            self._start_ipcp()

    def _start_ipcp(self):
        self._send_control(IPCP, CONFIGURE_REQUEST, 1, _address_options({IP_ADDRESS: self.ADDRESS}))

    def _send_control(self, protocol, code, identifier, data):
        self._send_pppoe(SESSION, _SESSION_ID, struct.pack("!HBBH", protocol, code, identifier, 4 + len(data)) + data)

    def _send_pppoe(self, code, session, body):
        header = _HEADER.pack(_VERSION_AND_TYPE, code, session, len(body))
        self._send(PPPOE_SESSION if code == SESSION else PPPOE_DISCOVERY, header + body)
