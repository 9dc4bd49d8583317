// From the path in a boot option to the device that it means.
#pragma once

#include <optional>
#include <string>

#include "uefi/device_path.h"

namespace engine {

// For a path that starts with a USB class or WWID node: the first file system with a loadable boot file on a device
// that matches. Otherwise null.
efi::Handle FindUsbBootFileSystem(const DevicePath& shortForm);

// The drive that holds a partition; any other handle is returned as it is.
efi::Handle FindWholeDiskHandle(efi::Handle handle);

// " (512MB) " for a path that leads to a drive with a medium in it.
std::optional<std::u16string> GetDriveSizeSuffix(const DevicePath& path);

// Succeeds when a Driver Health provider manages the device and reports it healthy, after a repair if it asks for one.
Status RepairDriverHealthForPath(const DevicePath& path);

}  // namespace engine
