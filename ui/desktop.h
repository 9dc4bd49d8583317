// The window tree of one run of the interface. The desktop holds, from back to front: the root control, under which
// all pages lie, the hint box and the pointer.
#pragma once

#include "uefi/protocols/graphics_output.h"
#include "ui/control.h"
#include "ui/label_box.h"

namespace ui {

// Builds the tree for the mode that is set, and loads the fonts. Nothing is painted before the first pass of a loop.
Status OpenDesktop(efi::GraphicsOutput& graphics);
// Destroys the tree with every widget in it, and frees the screen bitmap, fonts and pictures.
void CloseDesktop();
bool IsDesktopOpen();

// Events that no page has handled end here.
class CRootControl final : public CControl {
 public:
  static constexpr ClassNameTag kClassTag{u"CRootControl"};

  explicit CRootControl(CElement& desktop) : CControl(desktop) { SetClassTag(kClassTag); }
};

// These need an open desktop.
CRootControl& GetRootControl();
inline CElement& GetRootElement() { return GetRootControl().GetElement(); }
CLabelBox& GetHintBox();
// Its position is the pointer's.
CElement& GetPointerElement();

enum class PointerShape : uint8_t { Arrow, Hand };
void SetPointerShape(PointerShape shape);

}  // namespace ui
