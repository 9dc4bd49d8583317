"""From power-on to an operating system: the logo, the hot keys, the boot manager's options and real loaders."""

import re
import struct
import zlib
from pathlib import Path

from PIL import Image, ImageChops

from tests.e2e import setup_screens as setup
from tests.e2e.machine import bootable
from tools.disk_image import REMOVABLE_LOADER
from tools.virtual_board import FIRMWARE, SAMPLE_LOADER

ACTIVE = 1
NO_TIMEOUT = b"\xff\xff"
END_OF_PATH = b"\x7f\xff\x04\x00"
LOGO_CORNER = (307, 140)
PROMPT_AREA = (0, 689, 1024, 708)
DEBIAN_LOADER = Path("/usr/lib/systemd/boot/efi/systemd-bootx64.efi")


def wide(text):
    return (text + "\0").encode("utf-16-le")


def node(kind, subtype, data):
    return struct.pack("<BBH", kind, subtype, 4 + len(data)) + data


def load_option(description, path, data=b""):
    path += END_OF_PATH
    return struct.pack("<IH", ACTIVE, len(path)) + wide(description) + path + data


def file_on_partition(disk, name):
    """The short form that operating systems write: the partition by its signature, without the drive."""
    return file_on_signature(disk.path.read_bytes()[440:444], name)


def file_on_signature(signature, name):
    return node(4, 1, struct.pack("<IQQ16sBB", 1, 0, 0, signature, 1, 1)) + node(4, 4, wide(name))


def any_usb_storage():
    return node(3, 15, struct.pack("<HHBBB", 0xFFFF, 0xFFFF, 8, 0xFF, 0xFF))


def set_boot_options(machine, options):
    for number, option in options.items():
        machine.variables.set(f"Boot{number:04X}", option)
    machine.variables.set("BootOrder", struct.pack(f"<{len(options)}H", *options))


def boot_order(machine):
    """The descriptions of the options, in their order."""
    variables = machine.variables
    options = [variables.get(f"Boot{number:04X}") for number, in struct.iter_unpack("<H", variables.get("BootOrder"))]
    return [option[6:].decode("utf-16-le", "replace").split("\0")[0] for option in options]


def test_the_logo_stays_up_for_the_loader_unless_tab_dismisses_it(machine):
    machine.add_disk({REMOVABLE_LOADER: FIRMWARE / "guest/logo_probe.efi"})
    machine.power_on()
    machine.wait_for("logo shown")
    screen = machine.screenshot()
    logo = Image.open(FIRMWARE / "generated/bitmaps/logo.bmp").convert("RGB")
    left, top = LOGO_CORNER
    assert not ImageChops.difference(screen.crop((left, top, left + logo.width, top + logo.height)), logo).getbbox()
    prompt = screen.crop(PROMPT_AREA)
    assert {color for _, color in prompt.getcolors()} == {(0, 0, 0), (0x98, 0x98, 0x98)}
    text_left, _, text_right, _ = prompt.getbbox()
    assert round((text_right - text_left) / 8) == len("Please press DEL or F2 to enter UEFI BIOS setting")
    assert machine.wait_for("logo table: (.*)")[1] == "sum 0, displayed 1, 409x307 at 307,140, same as the screen 1"

    machine.power_off()
    machine.variables.set("Timeout", NO_TIMEOUT)
    hot_key = struct.pack("<IIHHH", 1 << 30, zlib.crc32(machine.variables.get("Boot0000")), 0, 0, ord("b"))
    machine.variables.set("Key0000", hot_key)
    machine.power_on()
    machine.wait_for("waiting for hot keys")
    machine.press("tab")
    machine.wait_for("logo dismissed")
    machine.press("b")
    assert machine.wait_for("logo table: (.*)")[1] == "sum 0, displayed 0, 409x307 at 307,140, same as the screen 0"


def test_debians_loader_starts_a_kernel_that_outlives_the_boot_services(machine):
    disk = machine.add_disk({
        "EFI/debian/loader.efi": DEBIAN_LOADER,
        "loader/entries/kernel.conf": "title Kernel\nefi /kernel.efi\n",
        "kernel.efi": FIRMWARE / "guest/kernel.efi",
    })
    set_boot_options(machine, {0x1A: load_option("Debian", file_on_partition(disk, r"\EFI\debian\loader.efi"))})
    machine.power_on()
    assert machine.wait_for("kernel done: (.*)")[1] == "success"
    assert machine.variables.get("KernelRan") == b"\x1a\0"


def test_each_kind_of_option_boots_and_each_failure_leads_to_the_next(machine):
    disk = machine.add_disk({**bootable("disk"), "other.efi": SAMPLE_LOADER, "damaged.efi": "no program"})
    machine.add_stick(bootable("stick"))
    set_boot_options(machine, {
        5: load_option("Damaged", file_on_partition(disk, r"\damaged.efi")),
        4: load_option("Truncated", any_usb_storage())[:-3],
        3: load_option("Partition", file_on_partition(disk, r"\other.efi"), wide("quiet")),
        2: load_option("Any stick", any_usb_storage()),
    })
    machine.power_on()
    machine.wait_for("option returned: Damaged")
    for name, number, arguments in [("disk", 3, "quiet"), ("stick", 2, ""), ("disk", 0, ""), ("stick", 1, "")]:
        assert machine.wait_for("loader started: (.*)")[1] == name
        assert machine.wait_for("loader option: (.*)")[1] == f"{number:04X}"
        assert machine.wait_for("loader arguments: (.*)")[1] == arguments
        machine.press("enter")
    machine.wait_for("option started: UEFI Shell")
    machine.wait_for_screen(lambda screen: len(screen.getcolors()) > 2, "the shell's coloured text")


def test_the_boot_manager_follows_the_devices_and_respects_the_user(machine):
    def restart():
        machine.power_on()
        machine.wait_for("waiting for hot keys")
        machine.power_off()
        return boot_order(machine)

    machine.add_disk(bootable("system"), label="SYSTEM")
    machine.add_disk({"notes.txt": "nothing to boot"}, label="DATA")
    machine.add_stick(bootable("first"), label="FIRST")
    machine.add_stick(bootable("second"), label="SECOND")
    order = restart()
    assert order == ["SATA drive: SYSTEM", "USB drive: FIRST", "USB drive: SECOND", "UEFI Shell"]

    machine.variables.set("Boot0001", b"\0" + machine.variables.get("Boot0001")[1:])
    machine.hardware.sticks.clear()
    machine.add_disk(bootable("new"), label="NEW")
    assert restart() == ["SATA drive: SYSTEM", "SATA drive: NEW", "UEFI Shell", "USB drive: FIRST"]


def test_a_driver_option_starts_before_anything_boots(machine):
    disk = machine.add_disk({"driver.efi": FIRMWARE / "guest/logo_probe.efi"})
    machine.variables.set("Driver0007", load_option("Probe", file_on_partition(disk, r"\driver.efi")))
    machine.variables.set("DriverOrder", b"\x07\0")
    machine.power_on()
    machine.wait_for("logo probe done")
    assert "devices connected" not in machine.diagnostics


def enter_setup_through_the_boot_menu(machine):
    """Powers on and enters setup twice, where the options of partitions get their drives' names: the boot menu is the
    first entry, and setup from its last row the second."""
    setup.prepare_advanced_mode(machine)
    machine.power_on()
    machine.wait_for("waiting for hot keys")
    machine.press("f8")
    machine.wait_for("menu shown: Please select boot device:")
    machine.press_read("end", "enter")
    machine.wait_for("setup ready")


def test_an_option_on_a_partition_is_named_once_after_its_drive_and_keeps_its_variable(machine):
    disk = machine.add_disk(bootable("windows"))
    windows = load_option("Windows Boot Manager", file_on_partition(disk, r"\EFI\BOOT\BOOTX64.EFI"))
    gone = load_option("Gone", file_on_signature(b"GONE", r"\EFI\BOOT\BOOTX64.EFI"))
    set_boot_options(machine, {0x20: windows, 0x21: gone})
    enter_setup_through_the_boot_menu(machine)
    setup.open_tab(machine, "Boot")
    setup.focus_row(machine, r"Windows Boot Manager \(SATA6G_5: Virtual Disk 1\)")
    setup.focus_row(machine, r"Gone \(Drive not present\)")
    assert sorted(re.findall("^boot option named: (.*)$", machine.diagnostics, re.MULTILINE)) == [
        "Gone (Drive not present)", "Windows Boot Manager (SATA6G_5: Virtual Disk 1)"]

    machine.power_off()
    assert machine.variables.get("Boot0020") == windows
    assert machine.variables.get("Boot0021") == gone


def test_three_disks_are_each_named_after_a_connector_of_their_own(machine):
    options = {}
    for number in (1, 2, 3):
        disk = machine.add_disk(bootable(f"system {number}"))
        options[0x20 + number] = load_option(f"System {number}", file_on_partition(disk, r"\EFI\BOOT\BOOTX64.EFI"))
    set_boot_options(machine, options)
    enter_setup_through_the_boot_menu(machine)
    assert sorted(re.findall("^boot option named: (.*)$", machine.diagnostics, re.MULTILINE)) == [
        "System 1 (SATA6G_5: Virtual Disk 1)", "System 2 (SATA6G_6: Virtual Disk 2)",
        "System 3 (SATA6G_1: Virtual Disk 3)"]


def debian_kernel():
    """Debian's kernel (package linux-image-amd64), an EFI application as it stands. Its install makes the link in /
    only where it is set to."""
    kernels = [Path("/vmlinuz"), *sorted(Path("/boot").glob("vmlinuz-*"), reverse=True)]
    return next((kernel for kernel in kernels if kernel.exists()), kernels[0])


LINUX_KERNEL = debian_kernel()
BUSYBOX = Path("/bin/busybox")
# Run by the kernel as its first process: what the kernel found of the boot-logo table goes to the serial port.
REPORT_BOOT_LOGO_TABLES = r"""#!/bin/busybox sh
b=/bin/busybox
$b mkdir -p /proc /sys /dev
$b mount -t proc proc /proc
$b mount -t sysfs sysfs /sys
$b mount -t devtmpfs devtmpfs /dev
tables=$($b ls /sys/firmware/acpi/tables | $b grep '^BGRT' | $b tr '\n' ' ')
sum=$($b od -An -tu1 -v /sys/firmware/acpi/tables/BGRT | $b awk '{for (i = 1; i <= NF; i++) s += $i} END {print s % 256}')
image=/sys/firmware/acpi/bgrt/image
kind=$($b head -c 2 $image)
size=$($b wc -c < $image)
declared=$($b od -An -tu4 -j2 -N4 $image | $b tr -d ' ')
echo "logo tables: [$tables] sum $sum status $($b cat /sys/firmware/acpi/bgrt/status)" \
    "at $($b cat /sys/firmware/acpi/bgrt/xoffset),$($b cat /sys/firmware/acpi/bgrt/yoffset)" \
    "image $kind of $size bytes, declared $declared" > /dev/ttyS0
$b poweroff -f
"""


def initramfs(files):
    """An uncompressed cpio archive in the "newc" form that the kernel unpacks, of (name, mode, bytes)."""
    def member(number, name, mode, data):
        name = name.encode() + b"\0"
        fields = [number, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name), 0]
        header = b"070701" + b"".join(b"%08X" % field for field in fields) + name
        return header + b"\0" * (-len(header) % 4) + data + b"\0" * (-len(data) % 4)

    directory, regular = 0o040755, 0o100755
    archive = member(1, "bin", directory, b"")
    for number, (name, data) in enumerate(files.items(), start=2):
        archive += member(number, name, regular, data)
    return archive + member(0, "TRAILER!!!", 0, b"")


def test_a_kernel_finds_one_whole_boot_logo_table_after_a_late_console(machine):
    machine.change_firmware(add=["late_console"])
    machine.variables.set("Timeout", b"\x02\0")
    disk = machine.add_disk({
        "vmlinuz.efi": LINUX_KERNEL,
        "initrd.cpio": initramfs({"init": REPORT_BOOT_LOGO_TABLES.encode(), "bin/busybox": BUSYBOX.read_bytes()}),
    })
    arguments = wide(r"console=ttyS0 quiet initrd=\initrd.cpio")
    set_boot_options(machine, {1: load_option("Linux", file_on_partition(disk, r"\vmlinuz.efi"), arguments)})
    machine.capture_serial()
    machine.power_on()
    machine.wait_for("late console: console control held back")
    machine.wait_for("late console: console control is back: success")
    machine.wait_for("option started: Linux")
    report = machine.wait_for_serial("logo tables: ", timeout=120)
    assert report == "[BGRT ] sum 0 status 1 at 307,140 image BM of 377050 bytes, declared 377050"
