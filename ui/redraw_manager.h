// Keeps a bitmap of the screen in step with the element tree, and copies to the display only what has changed.
#pragma once

#include <vector>

#include "uefi/protocols/graphics_output.h"
#include "ui/dirty_region.h"
#include "ui/element.h"

namespace ui {

class CRedrawManager {
 public:
  // Gives the desktop the size of the present mode. The whole screen is then due.
  Status Attach(efi::GraphicsOutput& graphics, CElement& desktop);
  void Detach();

  CElement* GetDesktop() const { return desktop_.get(); }
  efi::GraphicsOutput* GetGraphics() const { return graphics_; }
  // What was painted last; null while detached.
  const Image* GetScreenBitmap() const { return bitmap_.get(); }

  void AddDirtyRect(const Rect& area);
  // For when something else has drawn on the display.
  void MarkScreenDirty();
  // Also throws away everything that the elements have cached.
  void RedrawEverything();
  bool HasWork() const;

  // Draws the elements that asked for it, paints the dirty areas and shows them. The event loops call this.
  void Update();

 private:
  friend class CElement;

  bool IsBlurShown();
  void Blit(const Rect& area);

  efi::GraphicsOutput* graphics_ = nullptr;
  WeakRef<CElement> desktop_;
  Ref<Image> bitmap_;
  DirtyRegion dirty_;
  std::vector<WeakRef<CElement>> blurElements_;
  bool blurWasShown_ = false;
};

CRedrawManager& GetRedrawManager();

}  // namespace ui
