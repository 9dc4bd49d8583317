// The board's pointer protocol, reporting whatever state the test gives it.
#pragma once

#include "tests/firmware/service.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "ui/pointer_device.h"

namespace fake {

// Code under test reaches it through the installed protocol, while the test itself writes state
// and reads stopped, visibility and idleCalls. Because the calls read state afresh, a change shows
// at the next reading.
class Pointer : public Single<Pointer> {
 public:
  Pointer();

  void Uninstall() { installation_.Uninstall(); }

  efi::PointerProtocol protocol{};
  ui::PointerState state{.position = {512, 384}};
  bool stopped = false;
  efi::PointerVisibility visibility = efi::PointerVisibility::Shown;
  size_t idleCalls = 0;

 private:
  Status Accept() { return Status::Success; }
  // SetArea and SetSpeed drop their arguments, so positions are reported unclipped and unscaled.
  Status SetArea(uint32_t, uint32_t, uint32_t, uint32_t) { return Status::Success; }
  Status SetSpeed(uint32_t) { return Status::Success; }
  Status Start();
  Status Stop();
  Status SetVisibility(efi::PointerVisibility wanted);
  Status GetPosition(uint32_t* x, uint32_t* y, uint32_t* z);
  Status GetButton(efi::PointerButton* button);
  void Idle(void*) { ++idleCalls; }

  Installation installation_;
};

}  // namespace fake
