#include "ui/screen_scale.h"

#include "ui/redraw_manager.h"

namespace ui {

Size GetScreenSize() {
  const Image* screen = GetRedrawManager().GetScreenBitmap();
  return screen ? screen->GetSize() : kDesignSize;
}

}  // namespace ui
