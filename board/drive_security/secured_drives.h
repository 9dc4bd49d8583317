// Gives every SATA disk the drive security protocol. The emulated disks cannot lock themselves, so a locked one is
// shut off at its Block I/O protocol: that stops the firmware and loaders, but not a driver of the operating system.
#pragma once

#include "uefi/status.h"

namespace board {

Status SecureDrivesAsTheyArrive();

}  // namespace board
