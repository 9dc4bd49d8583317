"""The local network's TCP sender, driven by a board that acknowledges each segment as it comes."""

import queue
import socket
import threading

import pytest

from tools.network.packets import TCP, Packet
from tools.network.tcp_server import ACK, FIN, SYN, Segment, TcpServer

BOARD, SERVER = "192.168.1.50", "203.0.113.80"
BOARD_PORT, SERVER_PORT = 49152, 80
MSS = 1460
PATIENCE = 10


class Board:
    """The board's end of one connection: it takes each segment in order and acknowledges it at once, offering a
    window of the same size every time."""

    def __init__(self, window):
        self._server, self._window = None, window
        self._segments = queue.Queue()
        self._sequence = 1000
        self._expected = None

    def deliver(self, data):
        self._segments.put(Segment.parse(Packet.parse(data).payload))

    def connect(self, server):
        self._server = server
        self._send(SYN)
        answer = self._segments.get(timeout=PATIENCE)
        assert answer.flags & SYN
        self._sequence += 1
        self._expected = answer.sequence + 1
        self._send(ACK)

    def receive_all(self):
        """The payload of each segment up to the server's FIN."""
        payloads = []
        while not (segment := self._segments.get(timeout=PATIENCE)).flags & FIN:
            if segment.payload:
                assert segment.sequence == self._expected, "a segment out of order or sent again"
                payloads.append(segment.payload)
                self._expected += len(segment.payload)
                self._send(ACK)
        return payloads

    def _send(self, flags):
        segment = Segment(BOARD_PORT, SERVER_PORT, self._sequence, self._expected or 0, flags, self._window, b"", b"")
        self._server.receive(Packet(BOARD, SERVER, TCP, segment.pack(BOARD, SERVER)))


def serve_once(contents):
    """A server on loopback that sends `contents` to the first to connect and closes; returns its port."""
    listener = socket.create_server(("127.0.0.1", 0))

    def serve():
        with listener, listener.accept()[0] as connection:
            connection.sendall(contents)

    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1]


# Windows that leave room for less than a segment beside their full ones: a naive sender fills it with a short one.
@pytest.mark.parametrize("window", [4000, 2 * MSS + 1])
def test_segments_are_full_but_the_last_whatever_room_the_window_leaves(window):
    contents = bytes(range(256)) * 200  # 35 full segments and a part of one
    board = Board(window)
    server = TcpServer(board.deliver, serve_once(contents))
    try:
        board.connect(server)
        payloads = board.receive_all()
    finally:
        server.close()
    assert b"".join(payloads) == contents
    assert [len(payload) for payload in payloads[:-1]] == [MSS] * (len(contents) // MSS)
    assert len(payloads[-1]) == len(contents) % MSS
