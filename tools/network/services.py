"""The answers of the DHCP server and of the DNS server."""

import struct
from socket import inet_aton

DHCP_PORT, DNS_PORT = 67, 53

_BOOTP_REPLY = 2
_DHCP_OPTIONS = 240
_SUBNET_MASK, _ROUTER, _LEASE_TIME, _MESSAGE_TYPE, _SERVER_ID, _PAD, _END = 1, 3, 51, 53, 54, 0, 255
_DISCOVER, _OFFER, _REQUEST, _ACK = 1, 2, 3, 5
_DNS_HEADER = struct.Struct("!2sHHHI")
_RECURSIVE_RESPONSE = 0x8180
_POINTER_TO_QUESTION = 0xC000 | _DNS_HEADER.size
_TYPE_A, _CLASS_IN = 1, 1
_AN_HOUR = 3600


def _dhcp_message_type(options):
    while options and options[0] != _END:
        if options[0] == _MESSAGE_TYPE:
            return options[2]
        options = options[1 if options[0] == _PAD else 2 + options[1]:]
    return None


def answer_dhcp(request, address, mask, router):
    answer = {_DISCOVER: _OFFER, _REQUEST: _ACK}.get(_dhcp_message_type(request[_DHCP_OPTIONS:]))
    if not answer:
        return None
    options = {_MESSAGE_TYPE: bytes([answer]), _SERVER_ID: inet_aton(router), _SUBNET_MASK: inet_aton(mask),
               _ROUTER: inet_aton(router), _LEASE_TIME: struct.pack("!I", _AN_HOUR)}
    header = bytes([_BOOTP_REPLY]) + request[1:16] + inet_aton(address) + request[20:_DHCP_OPTIONS]
    return header + b"".join(bytes([code, len(value)]) + value for code, value in options.items()) + bytes([_END])


def dns_question(query):
    labels, rest = [], query[_DNS_HEADER.size:]
    while rest[0]:
        labels.append(rest[1:1 + rest[0]].decode())
        rest = rest[1 + rest[0]:]
    return ".".join(labels)


def answer_dns(query, address):
    record = struct.pack("!HHHIH4s", _POINTER_TO_QUESTION, _TYPE_A, _CLASS_IN, _AN_HOUR, 4, inet_aton(address))
    return _DNS_HEADER.pack(query[:2], _RECURSIVE_RESPONSE, 1, 1, 0) + query[_DNS_HEADER.size:] + record
