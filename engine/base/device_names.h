// Names for devices that a user can read: from the device path, or from the driver that manages the device.
#pragma once

#include <string>

#include "uefi/device_path.h"

namespace engine {

// The compact form, such as PCI(1F|2)\ATA(Sec,Sl)\ .
std::u16string DevicePathToDisplayText(const DevicePath& path);

// The name that a driver of the controller gives it, or gives its child when there is one.
Result<std::u16string> GetControllerDisplayName(efi::Handle controller, efi::Handle child = nullptr);

}  // namespace engine
