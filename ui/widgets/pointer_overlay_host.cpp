#include "ui/widgets/pointer_overlay_host.h"

#include "ui/screen_scale.h"

namespace ui {

bool IsOverlayShown() { return OverlayHost().overlay && OverlayHost().overlay->shown && OverlayHost().window; }

Rect GetOverlayArea() {
  efi::PointerOverlayProtocol* overlay = OverlayHost().overlay;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  overlay->GetPosition(overlay, 0, &y, &x);
  overlay->GetSize(overlay, &width, &height);
  const Size screen = GetScreenSize();
  const bool fits = uint64_t{x} + width <= uint64_t(screen.width) && uint64_t{y} + height <= uint64_t(screen.height);
  return fits ? Rect::At({int(x), int(y)}, {int(width), int(height)}) : Rect{};
}

// The edges belong to the window's frame.
bool IsForOverlay(Point point) {
  if (!IsOverlayShown() || OverlayHost().window->IsBeingDragged()) return false;
  const Rect area = GetOverlayArea();
  return area.Contains(point) && point.x != area.left && point.y != area.top;
}

}  // namespace ui
