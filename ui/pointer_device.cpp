#include "ui/pointer_device.h"

#include "uefi/module_state.h"
#include "uefi/services.h"
#include "ui/clock.h"

namespace ui {
namespace {

// About as long as a hand rests between two strokes of the mouse.
constexpr Milliseconds kActivityTime = 500ms;

}  // namespace

PointerDevice::PointerDevice(efi::PointerProtocol& protocol) : protocol_(&protocol) {
  last_.position = ReadPosition();
  last_.button = ReadButton();
}

Point PointerDevice::ReadPosition() {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
  protocol_->Update(protocol_);
  if (Failed(protocol_->GetPosition(protocol_, &x, &y, &z))) return last_.position;
  return {static_cast<int>(x), static_cast<int>(y)};
}

efi::PointerButton PointerDevice::ReadButton() {
  auto button = efi::PointerButton::None;
  return Failed(protocol_->GetButton(protocol_, &button)) ? efi::PointerButton::None : button;
}

std::optional<PointerState> PointerDevice::ReadPointerState() {
  PointerState state{.position = ReadPosition()};
  IPointerOverlay* overlay = Seam<IPointerOverlay>::Get();
  if (!overlay || !overlay->RoutePointerToOverlay(state.position)) state.button = ReadButton();
  if (std::exchange(last_, state) == state) return std::nullopt;
  lastChangeMilliseconds_ = GetTimeInMilliseconds();
  return state;
}

bool PointerDevice::IsActive() const {
  return lastChangeMilliseconds_ &&
         GetTimeInMilliseconds() - *lastChangeMilliseconds_ < static_cast<uint64_t>(kActivityTime.count());
}

}  // namespace ui
