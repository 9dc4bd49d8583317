// What the parts of the pointer overlay share: the board's overlay, the real pointer, the screen and the pointer that
// the overlay is lent, and the window that shows it; and where on the screen the overlay lies.
#pragma once

#include "uefi/module_state.h"
#include "uefi/platform/pointer.h"
#include "uefi/platform/pointer_overlay.h"
#include "uefi/protocols/graphics_output.h"
#include "ui/geometry.h"
#include "ui/ref.h"
#include "ui/widgets/pointer_overlay_panel.h"

namespace ui {

struct PointerOverlayHost {
  efi::PointerOverlayProtocol* overlay = nullptr;
  efi::PointerProtocol* realPointer = nullptr;
  // What the overlay is lent.
  efi::GraphicsOutput screen{};
  efi::PointerProtocol pointer{};

  WeakRef<CPointerOverlayPanel> window;
  bool shownForEditing = false;
};

inline PointerOverlayHost& OverlayHost() { return ModuleState<PointerOverlayHost>(); }

// Shown by the board, with its window there.
bool IsOverlayShown();

// Empty unless the overlay lies wholly on the screen.
Rect GetOverlayArea();

// Whether the overlay, rather than the pages, gets the pointer at this point.
bool IsForOverlay(Point point);

}  // namespace ui
