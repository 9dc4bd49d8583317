// Bringing up the board's buses, consoles and devices.
#pragma once

namespace board {

// Enumerates PCI, which brings the ACPI tables, and ends the phase in which only the firmware's own code runs.
void ConnectRootBridges();

// Makes the displays and all USB keyboards, present or future, the consoles, and starts them.
void ConnectConsoles();

// Connects every device, and starts the drivers that were waiting for what that brings, until nothing new appears.
void ConnectAllDevices();

void DisconnectAllDevices();

}  // namespace board
