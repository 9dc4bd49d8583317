"""The board's whole network:

    card --socket-- Router (DHCP, DNS, PPPoE, and TCP to the server's address) --loopback-- UpdateServer

Nothing goes further: the router answers every other address itself or drops what is sent there.
"""

import contextlib
import socket
import struct
import tempfile
import threading
from pathlib import Path

from tools.network.router import Router
from tools.network.update_server import UpdateServer

_LENGTH = struct.Struct("!I")


class _Cable:
    """A socket that QEMU connects to at each power-on, and the frames on it."""

    def __init__(self, path):
        self.backend = f"stream,server=off,addr.type=unix,addr.path={path}"
        self._listener = socket.create_server(str(path), family=socket.AF_UNIX)
        self._connection = None
        self._sending = threading.Lock()

    def start(self, receive):
        threading.Thread(target=self._serve, args=[receive], daemon=True).start()

    def send(self, frame):
        with self._sending, contextlib.suppress(OSError):
            if self._connection:
                self._connection.sendall(_LENGTH.pack(len(frame)) + frame)

    def close(self):
        self._listener.shutdown(socket.SHUT_RDWR)
        self._listener.close()

    def _serve(self, receive):
        while True:
            try:
                self._connection, _ = self._listener.accept()
            except OSError:
                return
            # A board that is switched off may leave half a frame.
            with self._connection, self._connection.makefile("rb") as stream, contextlib.suppress(OSError, struct.error):
                while length := stream.read(_LENGTH.size):
                    receive(stream.read(*_LENGTH.unpack(length)))


class LocalInternet:
    def __init__(self):
        self._temporary = tempfile.TemporaryDirectory(prefix="velmora-net-")
        folder = Path(self._temporary.name)
        self._access = _Cable(folder / "access")
        self.server = UpdateServer(folder / "www")
        self.router = Router(self._access.send, self.server.server_port)
        self._access.start(self.router.from_board)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._access.close()
        self.router.close()
        self.server.shutdown()
        self.server.server_close()
        self._temporary.cleanup()

    def connect(self, hardware):
        """Gives the board a network card with its cable in the router."""
        hardware.network_cards.append(self._access.backend)
