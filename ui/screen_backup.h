// A copy of what the display shows, for around actions that draw outside the interface.
#pragma once

#include "uefi/protocols/graphics_output.h"
#include "ui/imaging/image.h"

namespace ui {

class ScreenBackup {
 public:
  // Holds nothing afterwards when memory or the display fails.
  void Save(efi::GraphicsOutput& graphics);
  // Puts back as much as the present mode has room for, and keeps the copy.
  void Restore(efi::GraphicsOutput& graphics) const;

 private:
  Ref<Image> saved_;
};

}  // namespace ui
