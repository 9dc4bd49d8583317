"""QEMU starts this for each TCP connection to the server's address. It joins the connection to a loopback port."""

import contextlib
import shutil
import socket
import sys
import threading


def pump(source, sink):
    with contextlib.suppress(OSError):
        while data := source.recv(shutil.COPY_BUFSIZE):
            sink.sendall(data)
        sink.shutdown(socket.SHUT_WR)


if __name__ == "__main__":
    board, server = socket.socket(fileno=0), socket.create_connection(("127.0.0.1", int(sys.argv[1])))
    threading.Thread(target=pump, args=(board, server), daemon=True).start()
    pump(server, board)
