// Capsules: how a firmware update is wrapped, in a file and on its way through a reset.
#pragma once

#include "uefi/types.h"

namespace efi {

struct CapsuleHeader {
  Guid guid;
  uint32_t headerSize;
  uint32_t flags;
  uint32_t capsuleSize;  // With the header.
} __attribute__((packed));
static_assert(sizeof(CapsuleHeader) == 28);

struct FirmwareCapsuleHeader {
  static constexpr Guid kGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;

  CapsuleHeader capsule;
  uint16_t imageOffset;
} __attribute__((packed));

}  // namespace efi
