"""The update server: an HTTP server on loopback over a folder with the index and the zipped images."""

import datetime
import functools
import io
import threading
import zipfile
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from tools.virtual_board import build_setting

_IMAGES = "updates/images"


def update_version():
    """Of the update that the build makes."""
    return int(build_setting("FIRMWARE_VERSION")) + 1


def zipped(name, contents):
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as writer:
        writer.writestr(name, contents)
    return archive.getvalue()


class UpdateFiles:
    """The index and the images in the folder `www` that a web server serves."""

    www: Path

    def put(self, path, contents):
        file = self.www / path
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_bytes(contents)
        return file

    def publish(self, version, archive):
        """Makes the archive the one image that the index offers, and returns its file."""
        model = build_setting("BOARD_MODEL").replace(" ", "-")
        path = f"{_IMAGES}/{model}-{version}.ZIP"
        lines = [f"<version> {version}", f"<release-date> {datetime.date.today():%d/%m/%Y}",
                 "<path> " + f"/{path}".replace("/", "\\"), ""]
        for channel in ("main", "alt"):
            self.put(f"updates/index/{channel}/{model}.idx", "\r\n".join(lines).encode())
        return self.put(path, archive)


class _Handler(SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *_):
        pass

    def do_GET(self):
        self.server.requests.append((self.headers["Host"], self.path))
        super().do_GET()

    def copyfile(self, source, output):
        body = source.read()
        if self.server.midway and self.path.startswith(f"/{_IMAGES}/"):
            output.write(body[:len(body) // 2])
            self.close_connection = self.server.midway() == "cut"
            body = b"" if self.close_connection else body[len(body) // 2:]
        output.write(body)


class UpdateServer(ThreadingHTTPServer, UpdateFiles):
    def __init__(self, folder):
        super().__init__(("127.0.0.1", 0), functools.partial(_Handler, directory=folder))
        self.www = folder
        self.requests = []  # The host and the path.
        self.midway = None  # Called in the middle of an image. It may return "cut".
        threading.Thread(target=self.serve_forever, args=[0.05], daemon=True).start()

    def handle_error(self, *_):
        """A board that resets or is switched off leaves its connection hanging."""

