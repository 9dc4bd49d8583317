#include "ui/redraw_manager.h"

#include <algorithm>

#include "uefi/module_state.h"
#include "ui/element_painter.h"

namespace ui {

Status CRedrawManager::Attach(efi::GraphicsOutput& graphics, CElement& desktop) {
  const efi::GraphicsModeInformation& mode = *graphics.mode->info;
  // The whole screen is painted before any of it is shown.
  bitmap_ = Image::Create({static_cast<int>(mode.horizontalResolution), static_cast<int>(mode.verticalResolution)},
                          Image::Contents::Unwritten);
  if (!bitmap_) return Status::OutOfResources;
  bitmap_->SetOpaque(true);
  graphics_ = &graphics;
  desktop_ = &desktop;
  desktop.SetSize(bitmap_->GetSize());
  MarkScreenDirty();
  return Status::Success;
}

void CRedrawManager::Detach() { *this = {}; }

void CRedrawManager::AddDirtyRect(const Rect& area) {
  if (bitmap_) dirty_.Add(area, Rect::Of(bitmap_->GetSize()));
}

void CRedrawManager::MarkScreenDirty() {
  if (bitmap_) AddDirtyRect(Rect::Of(bitmap_->GetSize()));
}

void CRedrawManager::RedrawEverything() {
  if (desktop_) ElementPainter::DropCaches(*desktop_);
  MarkScreenDirty();
}

bool CRedrawManager::HasWork() const {
  return desktop_ && (!dirty_.IsEmpty() || ElementPainter::HasStaleElements(*desktop_));
}

bool CRedrawManager::IsBlurShown() {
  std::erase(blurElements_, nullptr);
  return std::any_of(blurElements_.begin(), blurElements_.end(),
                     [](const auto& element) { return element->IsShown(); });
}

void CRedrawManager::Update() {
  if (!desktop_) return;
  LayoutBatch::Flush();
  ElementPainter::RenderTree(*desktop_);
  // A blur spreads every change, and works on the bitmap in place: under it there are only whole frames.
  const bool blurShown = IsBlurShown();
  if (std::exchange(blurWasShown_, blurShown) != blurShown || (blurShown && !dirty_.IsEmpty())) MarkScreenDirty();
  if (dirty_.IsEmpty()) return;

  const std::vector<Rect> areas = dirty_.Take();
  ElementPainter::PaintDirty(*desktop_, *bitmap_, areas);
  for (const Rect& area : areas) Blit(area);
}

void CRedrawManager::Blit(const Rect& area) {
  graphics_->Blt(graphics_, reinterpret_cast<efi::BltPixel*>(bitmap_->Pixels()), efi::BltOperation::BufferToVideo,
                 area.left, area.top, area.left, area.top, area.Width(), area.Height(),
                 bitmap_->GetWidth() * sizeof(efi::BltPixel));
}

CRedrawManager& GetRedrawManager() { return ModuleState<CRedrawManager>(); }

}  // namespace ui
