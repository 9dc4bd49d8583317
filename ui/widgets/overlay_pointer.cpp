/*
 * Filters a pointer by its position: both replaced functions ask the real device through
 * OverlayHost() and pass on what it says only where IsForOverlay agrees. RoutePointerToOverlay
 * applies the same test when it lends or withdraws the copy.
 */
#include "ui/widgets/overlay_pointer.h"

#include "uefi/status.h"
#include "ui/widgets/pointer_overlay_host.h"

namespace ui {
namespace {

// Success if the overlay may see the pointer where it is now.
Status ReadRealPointer(uint32_t& x, uint32_t& y, uint32_t& z) {
  if (!IsOverlayShown()) return Status::Unsupported;
  efi::PointerProtocol* pointer = OverlayHost().realPointer;
  if (Succeeded(pointer->GetPosition(pointer, &x, &y, &z)) && IsForOverlay({int(x), int(y)})) return Status::Success;
  // The real position may already have been written here, so it is wiped before the refusal.
  x = y = z = 0;
  return Status::NotReady;
}

Status EFIAPI OverlayGetPointerPosition(efi::PointerProtocol*, uint32_t* x, uint32_t* y, uint32_t* z) {
  if (!OverlayHost().overlay) return Status::Success;
  uint32_t unwanted = 0;
  return ReadRealPointer(x ? *x : unwanted, y ? *y : unwanted, z ? *z : unwanted);
}

Status EFIAPI OverlayGetPointerButtons(efi::PointerProtocol*, efi::PointerButton* button) {
  if (!OverlayHost().overlay) return Status::Success;
  if (!button) return Status::InvalidParameter;
  *button = efi::PointerButton::None;
  uint32_t position[3] = {};
  // The position is read only for its test. If that fails, the caller already has None as the
  // button.
  TRY(ReadRealPointer(position[0], position[1], position[2]));
  OverlayHost().realPointer->GetButton(OverlayHost().realPointer, button);
  return Status::Success;
}

}  // namespace

efi::PointerProtocol MakeOverlayPointer(const efi::PointerProtocol& real) {
  // Members other than these two functions stay as in the real interface.
  efi::PointerProtocol pointer = real;
  pointer.GetPosition = OverlayGetPointerPosition;
  pointer.GetButton = OverlayGetPointerButtons;
  return pointer;
}

bool OverlayPointerClaim::RoutePointerToOverlay(Point position) {
  efi::PointerOverlayProtocol* overlay = OverlayHost().overlay;
  const bool claimed = IsForOverlay(position);
  // A null pointer takes the copy back.
  if (overlay) overlay->SetPointer(overlay, claimed ? &OverlayHost().pointer : nullptr);
  return claimed;
}

}  // namespace ui
