// How the firmware offers a device to a driver, and takes it away again.
#pragma once

#include "uefi/types.h"

namespace efi {

struct DriverBinding {
  static constexpr Guid kGuid = "18A031AB-B443-4D1A-A5C0-0C09261E9F71"_guid;

  Status(EFIAPI* Supported)(DriverBinding* self, Handle controller, const DevicePathHeader* remainingPath);
  Status(EFIAPI* Start)(DriverBinding* self, Handle controller, const DevicePathHeader* remainingPath);
  Status(EFIAPI* Stop)(DriverBinding* self, Handle controller, size_t childCount, Handle* children);
  uint32_t version;
  Handle imageHandle;
  Handle driverBindingHandle;
};
static_assert(sizeof(DriverBinding) == 48);

}  // namespace efi
