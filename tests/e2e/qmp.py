"""A client of QEMU's machine protocol."""

import json


class QmpError(Exception):
    pass


class Qmp:
    def __init__(self, connection):
        self._connection = connection
        self._replies = connection.makefile("r")
        self._read()  # The greeting.
        self("qmp_capabilities")

    def __call__(self, command, **arguments):
        self._connection.sendall(json.dumps({"execute": command, "arguments": arguments}).encode())
        while "event" in (reply := self._read()):
            pass
        if "error" in reply:
            raise QmpError(f"{command}: {reply['error']['desc']}")
        return reply["return"]

    def close(self):
        self._replies.close()
        self._connection.close()

    def _read(self):
        line = self._replies.readline()
        if not line:
            raise ConnectionError("QEMU has gone")
        return json.loads(line)
