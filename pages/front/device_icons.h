// The icon that stands for a boot option's kind of device.
#pragma once

#include <cstdint>

#include "resources/pictures/pictures.h"

namespace pages {

// The values are the BBS device types.
enum class DeviceIcon : uint8_t { Floppy = 1, HardDisk = 2, CdRom = 3, Usb = 5 };

inline constexpr int kDeviceIconSize = 32;

// Goes by the first node of the option's path. Whatever is not known counts as a hard disk.
DeviceIcon GetBootOptionIconIndex(uint16_t optionNumber);

Picture PictureOf(DeviceIcon icon);

}  // namespace pages
