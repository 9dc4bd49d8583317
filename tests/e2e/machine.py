"""The virtual board under remote control, for the end-to-end tests and for scripts:

    with Machine() as machine:
        machine.add_stick({"notes.txt": "hello"})
        machine.power_on()
        machine.wait_for("logo shown")
        machine.press("del")
        machine.screenshot("setup.png")

Whatever waits fails at once when the firmware reports a fatal error.
"""

import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time
from pathlib import Path

from PIL import Image

from tests.e2e.keyboard import key_codes
from tests.e2e.qmp import Qmp
from tools.disk_image import REMOVABLE_LOADER, DiskImage
from tools.firmware_volume import File
from tools.flash_image import FlashImage
from tools.symbolize import describe_crash
from tools.variable_store import VariableStore
from tools.virtual_board import FIRMWARE, SAMPLE_LOADER, Hardware, qemu_command

# Only a failing test waits this long, so it can allow for a very busy host.
PATIENCE = float(os.environ.get("E2E_PATIENCE", 90))
POLL_INTERVAL = 0.01
KEY_READ = re.compile("^key read$", re.MULTILINE)
STAMP_FORMAT = "<Q"
STAMP_SIZE = struct.calcsize(STAMP_FORMAT)

TABLET_RANGE = 0x8000
KEYBOARD_REPORT_SIZE, TABLET_REPORT_SIZE = 8, 6
# After this long without a report being fetched, nobody is taken to be listening to the device.
REPORT_PATIENCE = 5


class MachineError(AssertionError):
    pass


def _save(screen, path):
    """Saves a screenshot where a test asks, in a folder that a clean checkout may not have yet."""
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    screen.save(path)


def bootable(name):
    """The files of a disk whose loader reports "loader started: <name>" and returns at the next key."""
    return {REMOVABLE_LOADER: SAMPLE_LOADER, "name.txt": name}


class Machine:
    def __init__(self, folder=None):
        self._temporary = None if folder else tempfile.TemporaryDirectory(prefix="velmora-")
        self.folder = Path(folder or self._temporary.name)
        self.hardware = Hardware(*(self.folder / name for name in ("code.fd", "vars.fd", "diagnostics.log")))
        self.qemu_arguments = []
        self.qmp = None
        self._process = None
        self._read_position = self._power_on_position = 0
        self._usb_trace = self.folder / "usb.log"
        shutil.copy(FIRMWARE / "code.fd", self.hardware.code)
        shutil.copy(FIRMWARE / "vars.fd", self.hardware.variables)
        self.hardware.diagnostics.write_text("")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.power_off()
        if self._temporary:
            self._temporary.cleanup()

    # Fitting out.

    def change_firmware(self, add=(), remove=()):
        """Adds files, or guest drivers by name, which start before the setup driver. Removes modules by name."""
        image = FlashImage(self.hardware.code.read_bytes())
        image.remove(remove)
        for file in add:
            image.add(file if isinstance(file, File) else File((FIRMWARE / "guest" / f"{file}.ffs").read_bytes()))
        image.drivers.files.sort(key=lambda file: file.name == "setup")
        self.hardware.code.write_bytes(image.pack(quick=True))

    def replace_setup_with(self, driver):
        """For a driver that uses RunInsteadOfSetup."""
        self.change_firmware(add=[driver], remove=["setup"])

    def add_disk(self, files=None, **options):
        """Adds a SATA disk. DiskImage.create describes the arguments."""
        disk = DiskImage.create(self.folder / f"disk{len(self.hardware.disks)}.img", files, **options)
        self.hardware.disks.append(disk.path)
        return disk

    def add_stick(self, files=None, label="STICK", read_only=False, **options):
        """Plugs in a USB stick, also while the board is on; a read-only one is write-protected."""
        index = len(self.hardware.sticks)
        stick = DiskImage.create(self.folder / f"stick{index}.img", files, label, **options)
        self.hardware.sticks.append(stick.path)
        if read_only:
            self.hardware.read_only_sticks.add(stick.path)
        if self.is_on:
            medium = {"driver": "file", "filename": str(stick.path), "node-name": f"medium{index}",
                      "read-only": read_only}
            self.qmp("blockdev-add", **medium)
            self.qmp("device_add", driver="usb-storage", id=f"stick{index}", drive=f"medium{index}", removable=True)
        return stick

    def unplug(self, device):
        """Pulls "keyboard", "tablet" or "stick<n>" until the next power-on."""
        self.qmp("device_del", id=device)

    @property
    def variables(self):
        """The non-volatile variables as they are now: get() at any time, set() while the board is off."""
        return VariableStore(self.hardware.variables)

    # Power.

    @property
    def is_on(self):
        return self._process is not None and self._process.poll() is None

    def power_on(self):
        self.power_off()
        self.skip_diagnostics()
        self._power_on_position = self._read_position
        self._usb_trace.write_text("")
        ours, theirs = socket.socketpair()
        # With setpriv, QEMU cannot outlive a script that is killed.
        command = ["setpriv", "--pdeathsig", "KILL", *qemu_command(self.hardware), *self.qemu_arguments,
                   "-display", "none", "-chardev", f"socket,id=qmp,fd={theirs.fileno()}", "-mon", "qmp,mode=control",
                   "-trace", "usb_xhci_xfer_success", "-D", self._usb_trace]
        with theirs:
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, pass_fds=[theirs.fileno()])
        ours.settimeout(PATIENCE)
        self.qmp = Qmp(ours)

    def power_off(self):
        if self._process:
            self._process.kill()
            self._process.wait()
        if self.qmp:
            self.qmp.close()
        self._process = self.qmp = None

    def reset(self):
        self.qmp("stop")
        self.skip_diagnostics()
        self.qmp("system_reset")
        self.qmp("cont")

    # The serial port, where a kernel that the board boots can report.

    @property
    def serial_log(self):
        return self.folder / "serial.log"

    def capture_serial(self):
        """From the next power-on, what the board writes to its serial port goes to `serial_log`."""
        self.qemu_arguments += ["-serial", f"file:{self.serial_log}"]

    def wait_for_serial(self, label, timeout=None):
        """The rest of the first whole line on the serial port that starts with `label`."""
        line = re.compile(re.escape(label) + r"(.*?)\r?\n")
        match = self.wait_until(
            lambda: self.serial_log.exists() and line.search(self.serial_log.read_text(errors="replace")),
            f"the line {label!r} on the serial port", timeout)
        return match[1]

    # Diagnostic lines.

    @property
    def diagnostics(self):
        """All complete lines since the first power-on."""
        text = self.hardware.diagnostics.read_text(errors="replace")
        return text[:text.rfind("\n") + 1]

    def stamped_lines(self):
        """The complete lines since power-on, each as (the guest's time stamp counter when it was written, the line).
        Only where the hardware has a clock."""
        lines = self.diagnostics[self._power_on_position:].split("\n")[:-1]
        stamps = struct.iter_unpack(STAMP_FORMAT, self.hardware.clock.read_bytes()[:len(lines) * STAMP_SIZE])
        return [(stamp, line) for (stamp,), line in zip(stamps, lines)]

    def skip_diagnostics(self):
        """Makes wait_for ignore the lines so far."""
        self._read_position = len(self.diagnostics)

    def wait_for(self, pattern, timeout=None):
        """Waits for a line that matches the regular expression, after the one last waited for. Returns the match."""
        expression = re.compile(pattern, re.MULTILINE)
        match = self.wait_until(lambda: expression.search(self.diagnostics, self._read_position),
                                f"the line /{pattern}/", timeout)
        self._read_position = match.string.index("\n", max(match.end() - 1, match.start())) + 1
        return match

    def wait_until(self, condition, what="a condition", timeout=None):
        """Returns the first true result of `condition`."""
        deadline = time.monotonic() + (timeout or PATIENCE)
        while True:
            was_on = self.is_on
            if result := condition():
                return result
            self.check_alive()
            if not was_on or time.monotonic() > deadline:
                tail = "\n  ".join(self.diagnostics.splitlines()[-15:])
                outcome = "Timed out" if was_on else "The board switched off"
                raise MachineError(f"{outcome} while waiting for {what}, after:\n  {tail}")
            time.sleep(POLL_INTERVAL)

    def check_alive(self):
        if crash := describe_crash(self.diagnostics):
            raise MachineError(crash)

    # The screen.

    def screenshot(self, path=None):
        """Returns the screen as a Pillow image, and saves it if a path is given."""
        dump = self.folder / "screen.ppm"
        self.qmp("screendump", filename=str(dump))
        with Image.open(dump) as file:
            screen = file.convert("RGB")
        if path:
            _save(screen, path)
        return screen

    def wait_for_screen(self, condition, what="the screen", timeout=None):
        """Returns the first screenshot that satisfies `condition`."""
        return self.wait_until(lambda: condition(screen := self.screenshot()) and screen, what, timeout)

    def settled_screen(self, path=None, quiet=0.4):
        """A screenshot once nothing has changed for `quiet` seconds. For looking at; tests wait for a condition."""
        screen, since = self.screenshot(), time.monotonic()
        deadline = since + 20 * quiet  # An animation never ends.
        while time.monotonic() < min(since + quiet, deadline):
            time.sleep(quiet / 4)
            if (latest := self.screenshot()) != screen:
                screen, since = latest, time.monotonic()
        if path:
            _save(screen, path)
        return screen

    # Keys and the tablet. Each call returns when the firmware has fetched the input from the device.

    def press(self, *chords):
        """Presses and releases each in turn: press("down", "down", "enter", "ctrl+f", "+")."""
        for chord in chords:
            codes = key_codes(chord)
            self._send_keys([(code, True) for code in codes] + [(code, False) for code in reversed(codes)])

    def press_read(self, *chords):
        """The graphical setup reads one key a pass and drops those that wait behind it, so each key waits until the
        setup has read the one before."""
        for chord in chords:
            start = len(self.diagnostics)
            self.press(chord)
            self.wait_until(lambda: KEY_READ.search(self.diagnostics, start), "the setup to read the key")

    def press_each(self, *chords):
        """For what logs no keys, as a shell: each key waits until the one before has changed the screen."""
        for chord in chords:
            before = self.screenshot()
            self.press(chord)
            self.wait_for_screen(lambda screen: screen != before)

    def type(self, text):
        self.press(*text)

    def hold(self, chord, down=True):
        self._send_keys([(code, down) for code in key_codes(chord)])

    def move(self, x, y):
        """Moves the pointer to a pixel of the screen."""
        axes = zip("xy", (x, y), self.screenshot().size)
        self._send([("abs", {"axis": axis, "value": (2 * pixel + 1) * TABLET_RANGE // (2 * size)})
                    for axis, pixel, size in axes], TABLET_REPORT_SIZE, 1)

    def button(self, name, down):
        self._send([("btn", {"button": name, "down": down})], TABLET_REPORT_SIZE, 1)

    def click(self, x, y, button="left", count=1):
        self.move(x, y)
        for _ in range(count):
            self.button(button, True)
            self.button(button, False)

    def drag(self, start, end):
        self.move(*start)
        self.button("left", True)
        self.move(*end)
        self.button("left", False)

    def scroll(self, notches):
        """Turns the wheel: down for a positive number."""
        for _ in range(abs(notches)):
            self.button("wheel-down" if notches > 0 else "wheel-up", True)

    def _send_keys(self, changes):
        events = [("key", {"down": down, "key": {"type": "qcode", "data": code}}) for code, down in changes]
        self._send(events, KEYBOARD_REPORT_SIZE, len(events))

    def _send(self, events, report_size, reports):
        # The devices buffer only a few events, so QEMU's trace of USB transfers sets the pace.
        with open(self._usb_trace) as trace:
            trace.seek(0, os.SEEK_END)
            self.qmp("input-send-event", events=[{"type": kind, "data": data} for kind, data in events])
            deadline = time.monotonic() + REPORT_PATIENCE
            transfers = ""
            while transfers.count(f"len {report_size}\n") < reports and time.monotonic() < deadline:
                time.sleep(POLL_INTERVAL / 2)
                transfers += trace.read()
        self.check_alive()
