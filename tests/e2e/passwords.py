"""Putting passwords on the board, and giving them to its prompts."""

import hashlib

BOOT_ONLY = 3
PASSWORDS_VENDOR = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
DRIVE_LOCK_VENDOR = "2B7C5E19-64D8-4A03-B1F7-8E90C4D35A62"
FIRST_DISK_LOCK = "DriveLock-QM00001"
NATIVE_LOGO = b"\2"


def install_passwords(machine, user="", administrator=""):
    """As a factory tool would: in plain upper case."""
    fields = b"".join(text.upper().encode("utf-16-le").ljust(40, b"\0") for text in (user, administrator))
    machine.variables.set("QELNIMBETSetup", fields + NATIVE_LOGO, PASSWORDS_VENDOR, BOOT_ONLY)


def lock_first_disk(machine, password):
    digest = hashlib.sha256(FIRST_DISK_LOCK.encode("utf-16-le") + password.upper().encode().ljust(33, b"\0")).digest()
    machine.variables.set(FIRST_DISK_LOCK, digest + bytes(32), DRIVE_LOCK_VENDOR, BOOT_ONLY)


def answer(machine, password):
    machine.wait_for("password asked")
    machine.press(*password, "enter")


def dismiss(machine, message):
    machine.wait_for(f"password message: {message}$")
    machine.press("enter")
