"""The board's whole network:

    card --socket-- Router --socket-- QEMU's restricted user network --relay-- UpdateServer on loopback

The user network is there for its TCP. It lets nothing out but connections to the server's address.
"""

import contextlib
import shlex
import socket
import struct
import sys
import tempfile
import threading
from pathlib import Path

from tools.network.router import SERVER_ADDRESS, Router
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
        self._access, self._uplink = _Cable(folder / "access"), _Cable(folder / "uplink")
        self.server = UpdateServer(folder / "www")
        self.router = Router(self._access.send, self._uplink.send)
        self._access.start(self.router.from_board)
        self._uplink.start(self.router.from_uplink)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self._access.close()
        self._uplink.close()
        self.server.shutdown()
        self.server.server_close()
        self._temporary.cleanup()

    def connect(self, hardware):
        """Gives the board a network card with its cable in the router."""
        relay = shlex.join([sys.executable, "-I", "-S", str(Path(__file__).with_name("relay.py")),
                            str(self.server.server_port)]).replace(",", ",,")
        hardware.network_cards.append(self._access.backend)
        hardware.network_backends += [
            f"user,id=servers,restrict=on,ipv6=off,net={SERVER_ADDRESS}/24,guestfwd=tcp:{SERVER_ADDRESS}:80-cmd:{relay}",
            f"{self._uplink.backend},id=uplink",
            "hubport,id=servers_port,hubid=0,netdev=servers",
            "hubport,id=uplink_port,hubid=0,netdev=uplink",
        ]
