// Names a boot device after the way it is attached.
#pragma once

#include <optional>
#include <string>

#include "uefi/types.h"

namespace engine {

// The last messaging node of the handle's path decides. `driveNumber` counts from 1 into `drives`, the IDENTIFY data
// that the Legacy BIOS keeps, which tells a serial drive from a parallel one; it may be null.
std::optional<std::u16string> GetDevicePathDeviceName(efi::Handle handle, size_t driveNumber, const void* drives);

}  // namespace engine
