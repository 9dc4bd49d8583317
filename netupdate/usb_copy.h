// Leaves a copy of a download on the user's USB drives, from where the flash tool can take it another time.
#pragma once

#include <string_view>

#include "uefi/bytes.h"
#include "uefi/module_state.h"

namespace netupdate {

// The flash tool's own checks of an image (its signature and its model), which the driver binds, so that an image is
// judged in memory before any drive is written.
class FirmwareImageCheck {
 public:
  virtual ~FirmwareImageCheck() = default;

  virtual bool Passes(ByteSpan image) = 0;
};

// While no check is bound, no image is trusted to a user's drive.
inline bool PassesFlashToolChecks(ByteSpan image) {
  FirmwareImageCheck* check = Seam<FirmwareImageCheck>::Get();
  return check && check->Passes(image);
}

// Where a copy is written until it is whole. A leftover, from a stick pulled midway, is replaced.
inline constexpr std::u16string_view kPartialCopyName = u"\\~UPDATE.TMP";

// Writes the file to the root of each drive, in place of one with that name, which it replaces only once the copy is
// whole: a drive that is full, fails or is pulled keeps the file it had, and nothing of the copy.
void CopyFileToUSB(std::u16string_view name, ByteSpan contents);

}  // namespace netupdate
