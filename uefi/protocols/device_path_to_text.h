// Device Path To Text: the standard text form of a device path.
#pragma once

#include "uefi/types.h"

namespace efi {

struct DevicePathToText {
  static constexpr Guid kGuid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

  UnusedService convertDeviceNodeToText;
  // The text is pool memory for the caller to free.
  char16_t*(EFIAPI* ConvertDevicePathToText)(const DevicePathHeader* path, Boolean displayOnly, Boolean shortcuts);
};

}  // namespace efi
