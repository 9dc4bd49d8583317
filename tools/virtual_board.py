"""The virtual board as a QEMU command line, shared by the launcher and the end-to-end tests."""

import functools
import os
import re
import subprocess
from dataclasses import dataclass, field
from pathlib import Path

from tools.firmware_volume import File
from tools.flash_image import FlashImage

BUILD = Path(__file__).resolve().parent.parent / "build"
FIRMWARE = BUILD / "firmware"
SAMPLE_LOADER = FIRMWARE / "guest" / "loader.efi"


@dataclass(slots=True)
class Hardware:
    code: Path
    variables: Path
    diagnostics: Path
    disks: list[Path] = field(default_factory=list)
    sticks: list[Path] = field(default_factory=list)
    read_only_sticks: set[Path] = field(default_factory=set)  # Write-protected, as by a stick's switch.
    resolution: tuple[int, int] = (1024, 768)  # The one that the display prefers.
    tablet: bool = True
    network_cards: list[str] = field(default_factory=list)  # The QEMU backend of each.
    network_namespace: str | None = None  # Where QEMU runs, for cards that are tap devices there.
    write_protected: bool = False  # The code flash.
    # These two hold for the first start after power-on.
    recovery: bool = False
    capsule: Path | None = None  # Handed over in the flash-update boot mode.
    # With a shift, each instruction advances guest time by 2**shift ns, so that guest time counts the guest's work
    # and repeats however busy the host is. The time stamp counter then counts nanoseconds of guest time.
    instruction_shift: int | None = None
    clock: Path | None = None  # Where the time stamp counter at each diagnostic line goes.
    # The real-time clock's date at power-on, after which it follows guest time; else it shows the host's.
    clock_start: str | None = None


def fit_optional_module(code, name, wanted=True):
    """Puts one of the board's optional modules into a flash file, or takes it out."""
    image = FlashImage(code.read_bytes())
    if (name in image.names()) == wanted:
        return
    if wanted:
        image.add(File((FIRMWARE / "options" / f"{name}.ffs").read_bytes()))
    else:
        image.remove([name])
    code.write_bytes(image.pack())


def build_setting(name):
    cache = (FIRMWARE / "CMakeCache.txt").read_text()
    return re.search(f"^{name}:STRING=(.*)$", cache, re.MULTILINE)[1]


# The ports of the processor's SATA controller that have a connector of their own on the board: SATA6G_5, SATA6G_6
# and SATA6G_1. The others share one of these connectors, so a disk there would hide another.
SATA_PORTS = (0, 1, 4)


class TooManyDisks(ValueError):
    def __init__(self, asked):
        super().__init__(f"the board has {len(SATA_PORTS)} SATA connectors for disks, not {asked}")


# Long enough for a processor that cannot run the firmware to stop at its first instructions.
KVM_PROBE_SECONDS = 3


@functools.cache
def _accelerator():
    """KVM where it can run the firmware. Some hosts offer /dev/kvm yet stop at the reset vector, as nested virtual
    machines do that cannot execute from flash; those and hosts without it emulate."""
    if not os.access("/dev/kvm", os.R_OK | os.W_OK):
        return "tcg"
    probe = ["qemu-system-x86_64", "-nodefaults", "-machine", "q35", "-m", "64", "-accel", "kvm", "-display", "none",
             "-drive", f"if=pflash,format=raw,readonly=on,file={_escaped(FIRMWARE / 'code.fd')}"]
    try:
        errors = subprocess.run(probe, capture_output=True, timeout=KVM_PROBE_SECONDS).stderr
    except subprocess.TimeoutExpired as running:
        errors = running.stderr or b""
    return "tcg" if b"KVM internal error" in errors else "kvm"


def _escaped(path):
    return str(path).replace(",", ",,")


def qemu_command(hardware):
    width, height = hardware.resolution
    command = ["ip", "netns", "exec", hardware.network_namespace] if hardware.network_namespace else []
    command += [
        "qemu-system-x86_64", "-name", "Velmora Setup", "-nodefaults", "-machine", "q35", "-m", "512",
        "-accel", _accelerator(),
        "-drive", f"if=pflash,format=raw,file={_escaped(hardware.code)}" + ",readonly=on" * hardware.write_protected,
        "-drive", f"if=pflash,format=raw,file={_escaped(hardware.variables)}",
        "-chardev", f"file,id=diagnostics,append=on,path={_escaped(hardware.diagnostics)}",
        "-device", "isa-debugcon,iobase=0x402,chardev=diagnostics",
        "-device", f"VGA,xres={width},yres={height}",
        "-device", "qemu-xhci,p2=8,p3=8", "-device", "usb-kbd,id=keyboard",
    ]
    if hardware.clock:
        command += ["-chardev", f"file,id=clock,path={_escaped(hardware.clock)}",
                    "-device", "isa-debugcon,iobase=0x403,chardev=clock"]
    if hardware.clock_start:
        command += ["-rtc", f"base={hardware.clock_start},clock=vm"]
    if hardware.instruction_shift is not None:
        # While the processor is idle, guest time follows the host's, so that the board still waits for input.
        command += ["-icount", f"shift={hardware.instruction_shift},align=off,sleep=on"]
    if hardware.tablet:
        command += ["-device", "usb-tablet,id=tablet"]
    # The disks hang on the processor's SATA controller, where the board has it: device 0x11 of the root bus.
    # Their serials are given, as QEMU would count them on from the empty ports of the chipset's controller.
    if len(hardware.disks) > len(SATA_PORTS):
        raise TooManyDisks(len(hardware.disks))
    if hardware.disks:
        command += ["-device", "ahci,id=sata,bus=pcie.0,addr=0x11"]
    for index, (disk, port) in enumerate(zip(hardware.disks, SATA_PORTS)):
        command += ["-drive", f"if=none,id=disk{index},format=raw,file={_escaped(disk)}",
                    "-device", f"ide-hd,drive=disk{index},bus=sata.{port},model=Virtual Disk {index + 1},"
                               f"serial=QM{index + 1:05}"]
    for index, stick in enumerate(hardware.sticks):
        command += ["-drive", f"if=none,id=medium{index},format=raw,file={_escaped(stick)}"
                              + ",readonly=on" * (stick in hardware.read_only_sticks),
                    "-device", f"usb-storage,id=stick{index},drive=medium{index},removable=on"]
    for index, backend in enumerate(hardware.network_cards):
        command += ["-netdev", f"{backend},id=card{index}", "-device", f"virtio-net-pci,netdev=card{index},romfile="]
    if hardware.network_cards:  # The base platform's network stack does not start without random numbers.
        command += ["-device", "virtio-rng-pci"]
    if hardware.capsule:
        command += ["-fw_cfg", "name=opt/velmora/boot-mode,string=flash-update",
                    "-fw_cfg", f"name=opt/velmora/capsule,file={_escaped(hardware.capsule)}"]
    elif hardware.recovery:
        command += ["-fw_cfg", "name=opt/velmora/boot-mode,string=recovery"]
    return command
