// The OEM badging protocol: pictures that other drivers add to the logo screen.
#pragma once

#include "uefi/types.h"

namespace efi {

// Any larger value means AtCoordinates too.
enum class Placement : uint32_t {
  LeftTop,
  CenterTop,
  RightTop,
  CenterRight,
  RightBottom,
  CenterBottom,
  LeftBottom,
  CenterLeft,
  Center,
  AtCoordinates,
};

struct OemBadging {
  static constexpr Guid kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  // Gives the picture with the number in `instance` and advances that; the caller frees the file.
  Status(EFIAPI* GetImage)(OemBadging* self, uint32_t* instance, uint32_t* format, uint8_t** file, size_t* size,
                           Placement* placement, size_t* x, size_t* y);
};

}  // namespace efi
