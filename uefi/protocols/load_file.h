// The Load File protocol: a device that fetches a file by itself, as a network card's boot drivers do.
#pragma once

#include "uefi/types.h"

namespace efi {

struct LoadFile {
  static constexpr Guid kGuid = "56EC3091-954C-11D2-8E3F-00A0C969723B"_guid;

  // With a buffer that is null or too small it answers BufferTooSmall, and the size it needs.
  Status(EFIAPI* Load)(LoadFile* self, const DevicePathHeader* path, Boolean bootPolicy, size_t* size, void* buffer);
};

}  // namespace efi
