// The hand-off block list, in which the phase before the drivers describes the machine and why it was started.
#pragma once

#include "uefi/types.h"

namespace efi {

inline constexpr Guid kHobListGuid = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;

enum class HobType : uint16_t { PhaseHandOff = 0x0001, UefiCapsule = 0x000B, End = 0xFFFF };

enum class BootMode : uint32_t { FullConfiguration = 0, FlashUpdate = 18, Recovery = 32 };

struct HobHeader {
  HobType type;
  uint16_t length;
  uint32_t reserved;
};

// Always the first block. The bounds of the early memory follow.
struct PhaseHandOffHob {
  static constexpr HobType kType = HobType::PhaseHandOff;

  HobHeader header;
  uint32_t version;
  uint32_t bootMode;
};

struct UefiCapsuleHob {
  static constexpr HobType kType = HobType::UefiCapsule;

  HobHeader header;
  PhysicalAddress base;
  uint64_t length;
};
static_assert(sizeof(UefiCapsuleHob) == 24);

}  // namespace efi
