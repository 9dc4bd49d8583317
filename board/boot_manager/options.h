// The boot manager's share of the load options: it starts the drivers, and keeps a boot option for each thing that
// can boot.
#pragma once

namespace board {

// Starts the active options of DriverOrder, and lets them take up their devices.
void StartDriverOptions();

// Adds an option for each file system with a loader and for the shell, and removes those of ours whose device has
// gone. What the user or an operating system has made, ordered or disabled stays as it is.
void SyncBootOptions();

}  // namespace board
