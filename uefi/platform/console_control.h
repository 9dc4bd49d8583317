// The board's switch between the text console and graphics.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class ScreenMode : uint32_t { Text, Graphics };

struct ConsoleControl {
  static constexpr Guid kGuid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;

  // The last two may be null.
  Status(EFIAPI* GetMode)(ConsoleControl* self, ScreenMode* mode, Boolean* graphicsExists, Boolean* inputLocked);
  Status(EFIAPI* SetMode)(ConsoleControl* self, ScreenMode mode);
  // Tells the board that the named tool is about to write the flash or to reset after it.
  Status(EFIAPI* NotifyFlashStart)(ConsoleControl* self, const char16_t* tool);
};

}  // namespace efi
