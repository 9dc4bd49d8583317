#include "ui/screen_backup.h"

namespace ui {
namespace {

Size ModeSize(const efi::GraphicsOutput& graphics) {
  const efi::GraphicsModeInformation& mode = *graphics.mode->info;
  return {static_cast<int>(mode.horizontalResolution), static_cast<int>(mode.verticalResolution)};
}

Status Transfer(efi::GraphicsOutput& graphics, Image& image, efi::BltOperation operation) {
  const Rect area = Rect::Of(image.GetSize()).Intersection(Rect::Of(ModeSize(graphics)));
  return graphics.Blt(&graphics, reinterpret_cast<efi::BltPixel*>(image.Pixels()), operation, 0, 0, 0, 0, area.Width(),
                      area.Height(), image.GetWidth() * sizeof(efi::BltPixel));
}

}  // namespace

void ScreenBackup::Save(efi::GraphicsOutput& graphics) {
  saved_ = nullptr;
  const Ref<Image> copy = Image::Create(ModeSize(graphics));
  if (copy && Succeeded(Transfer(graphics, *copy, efi::BltOperation::VideoToBuffer))) saved_ = copy;
}

void ScreenBackup::Restore(efi::GraphicsOutput& graphics) const {
  if (saved_) Transfer(graphics, *saved_, efi::BltOperation::BufferToVideo);
}

}  // namespace ui
