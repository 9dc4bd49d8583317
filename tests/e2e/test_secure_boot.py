"""Secure Boot as its user meets it: turned on from setup, Debian's signed chain booting under it, and every refusal
said on the screen."""

import re
from pathlib import Path

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tests.e2e.test_boot import BUSYBOX, LINUX_KERNEL, initramfs
from tools.disk_image import REMOVABLE_LOADER

SHIM = Path("/usr/lib/shim/shimx64.efi.signed")
SIGNED_GRUB = Path("/usr/lib/grub/x86_64-efi-signed/grubx64.efi.signed")
GRUB_CONFIG = "set timeout=0\nlinux /vmlinuz console=ttyS0 quiet\ninitrd /initrd.cpio\nboot\n"
# Run by the kernel as its first process: what the kernel found of Secure Boot goes to the serial port. The kernel
# reads the SecureBoot variable while it starts, before anything could have changed it.
REPORT_SECURE_BOOT = r"""#!/bin/busybox sh
b=/bin/busybox
$b mkdir -p /proc /sys /dev
$b mount -t proc proc /proc
$b mount -t devtmpfs devtmpfs /dev
echo "linux says: $($b dmesg | $b grep -o 'secureboot: .*')" > /dev/ttyS0
$b poweroff -f
"""


def debians_signed_chain():
    """A stick's files: Debian's shim as the removable-media loader, its signed GRUB beside it, and its kernel."""
    return {
        REMOVABLE_LOADER: SHIM,
        "EFI/BOOT/grubx64.efi": SIGNED_GRUB,
        "EFI/BOOT/grub.cfg": GRUB_CONFIG,
        "EFI/debian/grub.cfg": GRUB_CONFIG,
        "vmlinuz": LINUX_KERNEL,
        "initrd.cpio": initramfs({"init": REPORT_SECURE_BOOT.encode(), "bin/busybox": BUSYBOX.read_bytes()}),
    }


def open_secure_boot_configuration(machine):
    setup.open_tab(machine, "Advanced")
    setup.open_page(machine, "Secure Boot Configuration")


def reset_secure_boot_keys(machine):
    """Through the base firmware's own page, as a user turns Secure Boot on: its question is setup's dialog."""
    open_secure_boot_configuration(machine)
    setup.open_row(machine, "Reset Secure Boot Keys")
    machine.wait_for("box shown: NOTICE: Secure Boot Keys & databases will be initialized from defaults.")
    machine.press("enter")
    assert machine.wait_for("pop-up answered: (.*)")[1] == "Yes"


def test_reset_secure_boot_keys_turns_it_on_and_debians_signed_chain_boots_while_an_unsigned_loader_is_refused(
        machine):
    # The unsigned loader's drive comes first in the boot order, and the boot goes on to the stick after its refusal.
    machine.add_disk(bootable("unsigned"))
    machine.add_stick(debians_signed_chain(), label="DEBIAN")
    setup.enter_advanced_mode(machine)
    reset_secure_boot_keys(machine)
    setup.save_and_reset(machine)
    machine.wait_for("waiting for hot keys")
    machine.power_off()
    assert machine.variables.get("PK") and machine.variables.get("db"), "the keys are enrolled"

    machine.variables.set("Timeout", b"\x01\0")
    serial = machine.folder / "serial.log"
    machine.qemu_arguments += ["-serial", f"file:{serial}"]
    machine.power_on()
    machine.wait_for("option started: SATA drive")
    machine.wait_for("text box shown: Secure Boot Violation")
    machine.press("enter")
    machine.wait_for("text box closed: Secure Boot Violation")
    machine.wait_for("option started: USB drive: DEBIAN")
    report = machine.wait_until(lambda: re.search("linux says: (.*)", serial.read_text(errors="replace")),
                                "the kernel's report on the serial port", timeout=180)
    assert report[1].strip() == "secureboot: Secure boot enabled"
