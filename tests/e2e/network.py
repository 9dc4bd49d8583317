"""The board on the local internet."""

from tests.e2e.setup_screens import preset

UEFI_OPTION_ROM = 6


def switch_stack_on(machine):
    preset(machine, "NetworkStackVar", enabled=1)
    preset(machine, "Setup", networkOptionRom=UEFI_OPTION_ROM)
