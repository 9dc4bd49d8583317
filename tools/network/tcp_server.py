"""The update server's end of the board's TCP connections, each joined to a connection to the server on loopback.

The wire loses nothing, but the board's stack may drop a segment while its queue is full, so whatever it has not
acknowledged is sent again after a pause, from the first byte that it lacks.
"""

import contextlib
import os
import socket
import struct
import threading
from typing import NamedTuple

from tools.network.packets import TCP, Packet

FIN, SYN, RST, PSH, ACK = 0x01, 0x02, 0x04, 0x08, 0x10
_HEADER = struct.Struct("!HHIIBBHHH")
_PSEUDO_HEADER = struct.Struct("!4s4sBBH")
_WORDS_OFFSET_SHIFT = 4
_BYTES_PER_WORD = 4
_MSS_OPTION, _END_OF_OPTIONS, _NO_OPERATION = 2, 0, 1
_MSS = struct.Struct("!BBH")
_OWN_MSS = 1460
_OWN_WINDOW = 65535
_SEQUENCE_SPACE = 1 << 32
_RESEND_SECONDS = 0.2
_RECEIVE_SIZE = 1 << 16


def _checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f"!{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def _distance(later, earlier):
    """How far a sequence number lies beyond another, in the space that wraps."""
    return (later - earlier) % _SEQUENCE_SPACE


class Segment(NamedTuple):
    source_port: int
    destination_port: int
    sequence: int
    acknowledged: int
    flags: int
    window: int
    options: bytes
    payload: bytes

    @classmethod
    def parse(cls, data):
        source, destination, sequence, acknowledged, offset, flags, window, _, _ = _HEADER.unpack_from(data)
        size = (offset >> _WORDS_OFFSET_SHIFT) * _BYTES_PER_WORD
        return cls(source, destination, sequence, acknowledged, flags, window, data[_HEADER.size:size], data[size:])

    def pack(self, source_address, destination_address):
        def header(checksum):
            words = (_HEADER.size + len(self.options)) // _BYTES_PER_WORD
            return _HEADER.pack(self.source_port, self.destination_port, self.sequence, self.acknowledged,
                                words << _WORDS_OFFSET_SHIFT, self.flags, self.window, checksum, 0) + self.options

        pseudo = _PSEUDO_HEADER.pack(socket.inet_aton(source_address), socket.inet_aton(destination_address), 0, TCP,
                                     len(header(0)) + len(self.payload))
        return header(_checksum(pseudo + header(0) + self.payload)) + self.payload

    def mss(self):
        options = self.options
        while len(options) >= 2 and options[0] != _END_OF_OPTIONS:
            if options[0] == _NO_OPERATION:
                options = options[1:]
            elif options[0] == _MSS_OPTION and len(options) >= _MSS.size:
                return _MSS.unpack_from(options)[2]
            else:
                options = options[max(2, options[1]):]
        return None


class _Connection:
    def __init__(self, server, board_address, own_address, syn):
        self._server, self._board, self._own = server, board_address, own_address
        self._board_port, self._own_port = syn.source_port, syn.destination_port
        self._expected = (syn.sequence + 1) % _SEQUENCE_SPACE  # The next byte from the board.
        self._first = int.from_bytes(os.urandom(4), "big")
        self._unacknowledged = self._first  # Of our SYN, then of the first byte in `_outgoing`.
        self._outgoing = bytearray()  # From the first unacknowledged byte on.
        self._in_flight = 0
        self._board_window = syn.window
        self._mss = min(syn.mss() or _OWN_MSS, _OWN_MSS)
        self._established = False
        self._server_done = self._fin_sent = self._fin_acknowledged = self._board_done = self._closed = False
        self._changed = threading.Condition()
        self._loopback = socket.create_connection(("127.0.0.1", server.port))
        self._send(self._first, SYN | ACK, options=_MSS.pack(_MSS_OPTION, _MSS.size, _OWN_MSS))
        threading.Thread(target=self._read_server, daemon=True).start()
        threading.Thread(target=self._send_to_board, daemon=True).start()

    def starts_anew(self, syn):
        """Whether a SYN opens another connection from the same port rather than repeating the first."""
        return (syn.sequence + 1) % _SEQUENCE_SPACE != self._expected or self._established

    def close(self):
        with self._changed:
            self._close()

    @property
    def finished(self):
        return self._closed or (self._board_done and self._fin_acknowledged)

    def receive(self, segment):
        with self._changed:
            if segment.flags & RST:
                return self._close()
            if segment.flags & SYN:  # Our answer was lost.
                return self._send(self._first, SYN | ACK, options=_MSS.pack(_MSS_OPTION, _MSS.size, _OWN_MSS))
            if segment.flags & ACK:
                self._take_acknowledgement(segment)
            self._take_data(segment)
            self._changed.notify_all()

    def _take_acknowledgement(self, segment):
        self._board_window = segment.window
        if not self._established:
            if segment.acknowledged != (self._first + 1) % _SEQUENCE_SPACE:
                return
            self._established = True
            self._unacknowledged = segment.acknowledged
            return
        done = _distance(segment.acknowledged, self._unacknowledged)
        if done > len(self._outgoing) + (1 if self._fin_sent else 0):
            return  # An old one.
        if done > len(self._outgoing):
            self._fin_acknowledged = True
            done = len(self._outgoing)
        del self._outgoing[:done]
        self._in_flight = max(0, self._in_flight - done)
        self._unacknowledged = (self._unacknowledged + done) % _SEQUENCE_SPACE

    def _take_data(self, segment):
        payload, fin = segment.payload, segment.flags & FIN
        if not payload and not fin:
            return
        old = _distance(self._expected, segment.sequence)
        if old > len(payload) or self._board_done:
            return self._acknowledge()  # Seen before, or out of order.
        payload = payload[old:]
        if payload:
            with contextlib.suppress(OSError):
                self._loopback.sendall(payload)
            self._expected = (self._expected + len(payload)) % _SEQUENCE_SPACE
        if fin:
            self._board_done = True
            self._expected = (self._expected + 1) % _SEQUENCE_SPACE
            with contextlib.suppress(OSError):
                self._loopback.shutdown(socket.SHUT_WR)
        self._acknowledge()

    def _read_server(self):
        while True:
            try:
                data = self._loopback.recv(_RECEIVE_SIZE)
            except OSError:
                data = b""
            with self._changed:
                if data:
                    self._outgoing += data
                else:
                    self._server_done = True
                self._changed.notify_all()
            if not data:
                return

    def _send_to_board(self):
        with self._changed:
            while not self.finished:
                if not self._send_what_fits():
                    progress = (self._unacknowledged, len(self._outgoing), self._server_done)
                    if not self._changed.wait(_RESEND_SECONDS) and self._waiting_for_board(progress):
                        self._in_flight = 0  # Everything from the first byte that it lacks, once more.
                        self._fin_sent = False
        with contextlib.suppress(OSError):
            self._loopback.close()

    def _waiting_for_board(self, progress):
        unchanged = progress == (self._unacknowledged, len(self._outgoing), self._server_done)
        return unchanged and (self._in_flight or (self._fin_sent and not self._fin_acknowledged) or
                              not self._established)

    def _send_what_fits(self):
        """Sends one segment if the board's window allows it; says whether it did.

        A segment shorter than the board's MSS goes only with nothing else in flight, as a sender avoids a silly
        window: else the bytes left between a full window and the last full segment would go as a segment of their
        own, and how many such segments a transfer has would depend on when the board's acknowledgements came."""
        if not self._established:
            return False
        window = self._board_window or (1 if not self._in_flight else 0)  # A probe into a closed window.
        room = min(len(self._outgoing), window) - self._in_flight
        if room >= self._mss or (room > 0 and not self._in_flight):
            size = min(room, self._mss)
            sequence = (self._unacknowledged + self._in_flight) % _SEQUENCE_SPACE
            payload = bytes(self._outgoing[self._in_flight:self._in_flight + size])
            self._send(sequence, ACK | PSH, payload)
            self._in_flight += size
            return True
        if self._server_done and not self._fin_sent and self._in_flight == len(self._outgoing):
            self._send((self._unacknowledged + len(self._outgoing)) % _SEQUENCE_SPACE, FIN | ACK)
            self._fin_sent = True
            return True
        return False

    def _acknowledge(self):
        sequence = self._first if not self._established else self._unacknowledged + self._in_flight + self._fin_sent
        self._send(sequence % _SEQUENCE_SPACE, ACK)

    def _send(self, sequence, flags, payload=b"", options=b""):
        segment = Segment(self._own_port, self._board_port, sequence, self._expected, flags, _OWN_WINDOW, options,
                          payload)
        self._server.deliver(Packet(self._own, self._board, TCP, segment.pack(self._own, self._board)).pack())

    def _close(self):
        self._closed = True
        self._changed.notify_all()


class TcpServer:
    """`deliver` takes an IP packet for the board; `port` is that of the server on loopback."""

    def __init__(self, deliver, port):
        self.deliver, self.port = deliver, port
        self._connections = {}
        self._lock = threading.Lock()

    def receive(self, packet):
        segment = Segment.parse(packet.payload)
        key = packet.source, segment.source_port, packet.destination, segment.destination_port
        opens = segment.flags & SYN and not segment.flags & ACK
        with self._lock:
            for old in [key for key, connection in self._connections.items() if connection.finished]:
                del self._connections[old]
            connection = self._connections.get(key)
            if connection and opens and connection.starts_anew(segment):
                connection.close()
                connection = None
            if connection is None and opens:
                try:
                    self._connections[key] = _Connection(self, packet.source, packet.destination, segment)
                except OSError:
                    self._refuse(packet, segment)
                return
            if connection is None:
                if not segment.flags & RST:
                    self._refuse(packet, segment)
                return
        connection.receive(segment)

    def close(self):
        with self._lock:
            for connection in self._connections.values():
                connection.close()
            self._connections.clear()

    def _refuse(self, packet, segment):
        answer = Segment(segment.destination_port, segment.source_port, segment.acknowledged,
                         (segment.sequence + len(segment.payload) + (1 if segment.flags & (SYN | FIN) else 0))
                         % _SEQUENCE_SPACE, RST | ACK, 0, b"", b"")
        self.deliver(Packet(packet.destination, packet.source, TCP,
                            answer.pack(packet.destination, packet.source)).pack())
