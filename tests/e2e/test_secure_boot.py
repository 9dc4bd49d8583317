"""Secure Boot as its user meets it: turned on from setup, Debian's signed chain booting under it, and every refusal
said on the screen."""

from pathlib import Path

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tests.e2e.test_base_formsets import SECURE_BOOT_ENABLE, list_lines, open_custom_secure_boot_options
from tests.e2e.test_boot import BUSYBOX, LINUX_KERNEL, initramfs
from tools.disk_image import REMOVABLE_LOADER
from tools.virtual_board import BUILD, SAMPLE_LOADER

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
    setup.wait_for_dialog(machine)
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
    machine.capture_serial()
    machine.power_on()
    machine.wait_for("option started: SATA drive")
    machine.wait_for("text box shown: Secure Boot Violation")
    machine.press("enter")
    machine.wait_for("text box closed: Secure Boot Violation")
    machine.wait_for("option started: USB drive: DEBIAN")
    assert machine.wait_for_serial("linux says: ", timeout=180) == "secureboot: Secure boot enabled"


# The value boxes of Boot › Secure Boot: "Secure Boot State" and "Platform Key (PK)".
SECURE_BOOT_ROWS = (506, 160, 808, 225)


def secure_boot_rows(machine):
    """Boot › Secure Boot as it shows the state, from a tab of the advanced mode."""
    setup.open_tab(machine, "Boot")
    assert setup.open_page(machine, "Secure Boot") == "Boot\\Secure Boot"
    rows = machine.settled_screen().crop(SECURE_BOOT_ROWS)
    machine.press("esc")
    machine.wait_for("page shown: Boot$")
    return rows


def test_a_key_deleted_by_the_base_firmwares_page_shows_on_the_boards_secure_boot_page_at_once(machine):
    setup.enter_advanced_mode(machine)
    switched_off = secure_boot_rows(machine)
    reset_secure_boot_keys(machine)
    setup.save_and_reset(machine)
    setup.press_del(machine)
    assert secure_boot_rows(machine) != switched_off, "Enabled and Installed"

    open_secure_boot_configuration(machine)
    open_custom_secure_boot_options(machine)
    setup.open_row(machine, "PK Options")
    # Opening it makes the driver publish its forms again, and the page is shown after that.
    machine.wait_for(r"forms changed[\s\S]*page shown: .*PK Options$")
    setup.focus_row(machine, "Delete Pk")
    machine.skip_diagnostics()
    machine.press("enter")
    # The driver's own box on the text console asks, and deletes the key at once.
    machine.wait_for_screen(lambda screen: screen.getpixel((300, 340)) == (0, 0, 0x98), "the driver's box")
    machine.press("y")
    machine.wait_for("box shown: Save & Exit Setup")
    setup.wait_for_dialog(machine)
    machine.press_read("right")
    machine.press("enter")
    machine.wait_until(lambda: not setup.shows_dialog(machine.screenshot()), "Cancel to close the box")
    assert not machine.variables.get("PK")
    assert machine.variables.get(*SECURE_BOOT_ENABLE) is None, "the driver turned Attempt Secure Boot off"

    # The key's question is what a save writes; the rest the driver and the firmware have stored already, and
    # "Attempt Secure Boot" was on when setup was entered.
    machine.press("f10")
    machine.wait_for("list shown: Save & reset")
    machine.settled_screen(BUILD / "screenshots" / "delete_pk_review.png")
    assert list_lines(machine) == [
        "Delete Pk [Disabled]->[Enabled]",
        "Already stored by their drivers, and applied by a reset:",
        "Secure Boot State [Enabled]->[Disabled]",
        "Platform Key (PK) [Installed]->[Not Installed]",
        "Attempt Secure Boot [Enabled]->[Disabled]",
    ]
    machine.press("esc")
    machine.wait_until(lambda: not setup.shows_dialog(machine.screenshot()), "Cancel to close the review")
    machine.skip_diagnostics()
    for _ in range(3):
        machine.press("esc")
        machine.wait_for("page shown")
    assert secure_boot_rows(machine) == switched_off, "Disabled and Not Installed"

    setup.save_and_reset(machine)
    machine.power_off()
    assert machine.variables.get(*SECURE_BOOT_ENABLE) is None, "the save leaves what the driver stored"


def test_under_secure_boot_a_refused_shell_is_said_from_the_boot_menu_and_from_the_tool_tab(machine):
    machine.add_stick({"Shellx64.efi": SAMPLE_LOADER}, label="UNSIGNED")
    setup.enter_advanced_mode(machine)
    reset_secure_boot_keys(machine)
    setup.save_and_reset(machine)

    # The built-in shell is loaded, and refuses to run once it finds Secure Boot on.
    machine.wait_for("waiting for hot keys")
    machine.press("f8")
    machine.wait_for("menu shown: Please select boot device:")
    setup.wait_for_dialog(machine)
    machine.press("enter")
    machine.wait_for("option started: UEFI Shell")
    machine.wait_for("text box shown: Secure Boot Violation")
    machine.press("enter")
    machine.wait_for("text box closed: Secure Boot Violation")
    assert machine.wait_for("option returned: UEFI Shell.*: (.*)")[1] == "error 26"

    machine.reset()
    setup.press_del(machine)
    setup.open_tab(machine, "Tool")
    for row, refusal in (("Launch Built-in EFI Shell", "it refuses to run"),
                         ("Launch EFI Shell from USB Drives", "the firmware refuses to load it")):
        setup.open_row(machine, row)
        machine.wait_for("text box shown: Secure Boot Violation")
        machine.press("enter")
        machine.wait_for("box shown: WARNING: The Secure Boot is enabled to prevent untrusted operating systems")
        setup.wait_for_dialog(machine)
        machine.press("enter")
        machine.wait_until(lambda: not setup.shows_dialog(machine.screenshot()), f"the warning to close, {refusal}")
