// How a driver that starts early asks for a reset once the power-on screen is up.
#pragma once

#include "uefi/types.h"

namespace efi {

struct ResetRequest {
  static constexpr Guid kGuid = "6CECD5BB-28B5-479A-9532-699B9A0912DE"_guid;

  Boolean pending;
  uint8_t type;  // A ResetType.
};

}  // namespace efi
