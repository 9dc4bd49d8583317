// The pointer that the board's overlay is lent: a copy of the real one that reports the pointer only while it lies over
// the overlay, and that the overlay holds only then.
#pragma once

#include "uefi/platform/pointer.h"
#include "ui/pointer_device.h"

namespace ui {

// The real pointer's interface, with its position and its buttons filtered.
efi::PointerProtocol MakeOverlayPointer(const efi::PointerProtocol& real);

// Lends the overlay the filtered pointer while the pointer lies over it, and takes it back elsewhere.
class OverlayPointerClaim final : public IPointerOverlay {
 public:
  bool RoutePointerToOverlay(Point position) override;
};

}  // namespace ui
