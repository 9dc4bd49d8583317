"""Starts the virtual board. Its settings, its flash and the files on its USB stick persist in a folder."""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

from tools.disk_image import REMOVABLE_LOADER, DiskImage
from tools.network.local_internet import LocalInternet
from tools.network.router import BOARD_ADDRESS, ROUTER_ADDRESS
from tools.network.update_server import update_version, zipped
from tools.symbolize import describe_crash
from tools.virtual_board import (BUILD, FIRMWARE, SAMPLE_LOADER, SATA_PORTS, Hardware, TooManyDisks,
                                 fit_optional_module, qemu_command)

FIRST_VNC_PORT = 5900
UPDATE = FIRMWARE / "update.CAP"


def resolution(text):
    width, height = text.split("x")
    return int(width), int(height)


def parse_arguments():
    parser = argparse.ArgumentParser(prog="make run RUN=...", description=__doc__)
    parser.add_argument("--state", type=Path, default=BUILD / "board", help="the folder (default: build/board)")
    parser.add_argument("--factory", action="store_true", help="forget the settings and any flashed update")
    parser.add_argument("--resolution", type=resolution, default="1024x768", metavar="WxH", help="of the display")
    parser.add_argument("--vnc", type=int, metavar="N", help="serve VNC display N on loopback instead of a window")
    parser.add_argument("--screen-keyboard", action="store_true", help="give the board an on-screen keyboard")
    parser.add_argument("--gdb", action="store_true", help="accept a debugger on 127.0.0.1:1234")
    parser.add_argument("--disk", type=Path, action="append", default=[], metavar="IMAGE",
                        help="one more disk, a raw image, beside the bootable one (the board has "
                             f"{len(SATA_PORTS)} SATA connectors for disks)")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--capsule", type=Path, nargs="?", const=UPDATE, metavar="FILE",
                      help="start in the flash-update boot mode (18) with this capsule (default: the build's update)")
    mode.add_argument("--recovery", action="store_true", help="start in the recovery boot mode (32)")
    parser.add_argument("qemu", nargs="*", help="further arguments for QEMU, after --")
    return parser.parse_args()


def prepare_flash(state, factory):
    if factory or not (state / "vars.fd").exists():
        shutil.copy(FIRMWARE / "vars.fd", state)
    # An update that the board has flashed stays until the next build.
    code = state / "code.fd"
    if factory or not code.exists() or code.stat().st_mtime < (FIRMWARE / "code.fd").stat().st_mtime:
        shutil.copy(FIRMWARE / "code.fd", code)


def display_arguments(vnc):
    if vnc is None and (os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY")):
        return ["-display", "gtk,show-menubar=off"]
    print(f"Screen:      VNC on 127.0.0.1:{FIRST_VNC_PORT + (vnc or 0)}")
    return ["-display", f"vnc=127.0.0.1:{vnc or 0}"]


def run(arguments, internet):
    state, stick_folder = arguments.state, arguments.state / "stick"
    stick_folder.mkdir(parents=True, exist_ok=True)
    prepare_flash(state, arguments.factory)
    fit_optional_module(state / "code.fd", "screen_keyboard", arguments.screen_keyboard)
    disk = DiskImage.create(state / "disk.img", {REMOVABLE_LOADER: SAMPLE_LOADER}, label="SYSTEM")
    stick = DiskImage.create(state / "stick.img", label="STICK", megabytes=256)
    stick.copy_in(stick_folder)
    if UPDATE.exists():
        stick.write({f"BIOS/{UPDATE.name}": UPDATE})
        internet.server.publish(update_version(), zipped(UPDATE.name, UPDATE.read_bytes()))
    diagnostics = state / "diagnostics.log"
    diagnostics.write_text("")

    hardware = Hardware(state / "code.fd", state / "vars.fd", diagnostics, [disk.path, *arguments.disk],
                        [stick.path], arguments.resolution, recovery=arguments.recovery, capsule=arguments.capsule)
    internet.connect(hardware)
    try:
        command = qemu_command(hardware) + display_arguments(arguments.vnc) + arguments.qemu
    except TooManyDisks as refusal:
        sys.exit(f"launcher: {refusal}")
    if arguments.gdb:
        command += ["-gdb", "tcp:127.0.0.1:1234"]
    print(f"USB stick:   {stick_folder} (read now, written back at power-off)")
    login = internet.router.concentrator
    print(f"Network:     local only. DHCP; PPPoE as {login.account}/{login.password}; or a fixed address such as "
          f"{BOARD_ADDRESS}/24 with {ROUTER_ADDRESS} as gateway and DNS server")
    print(f"Diagnostics: {diagnostics}")
    print("Press Del or F2 on the power-on screen for the setup. Ctrl+C here switches the board off.", flush=True)
    board = subprocess.Popen(command)
    try:
        board.wait()
    except KeyboardInterrupt:
        board.terminate()
        board.wait()
    stick.copy_out(stick_folder)
    sys.exit(describe_crash(diagnostics.read_text(errors="replace")) or board.returncode)


def main():
    with LocalInternet() as internet:
        run(parse_arguments(), internet)


if __name__ == "__main__":
    main()
