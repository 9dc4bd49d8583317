/*
 * Plays the pointer device from public fields: the test sets the state, and the protocol's calls
 * read it back or record what was asked of them. The constructor completes the table before
 * installing it; Update and Flush share one call that just succeeds.
 */
#include "tests/ui/fake_pointer.h"

namespace fake {

Pointer::Pointer() {
  protocol.devicePresent = true;
  protocol.Update = Service<&Pointer::Accept>::Member;
  protocol.SetArea = Service<&Pointer::SetArea>::Member;
  protocol.Start = Service<&Pointer::Start>::Member;
  protocol.Stop = Service<&Pointer::Stop>::Member;
  protocol.GetPosition = Service<&Pointer::GetPosition>::Member;
  protocol.SetSpeed = Service<&Pointer::SetSpeed>::Member;
  protocol.GetButton = Service<&Pointer::GetButton>::Member;
  protocol.Flush = Service<&Pointer::Accept>::Member;
  protocol.SetVisibility = Service<&Pointer::SetVisibility>::Member;
  protocol.Idle = Service<&Pointer::Idle>::Call;
  installation_ = *Installation::Make(protocol);
}

Status Pointer::Start() {
  stopped = false;
  return Status::Success;
}

Status Pointer::Stop() {
  stopped = true;
  return Status::Success;
}

Status Pointer::SetVisibility(efi::PointerVisibility wanted) {
  visibility = wanted;
  return Status::Success;
}

Status Pointer::GetPosition(uint32_t* x, uint32_t* y, uint32_t* z) {
  *x = state.position.x;
  *y = state.position.y;
  *z = 0;
  return Status::Success;
}

// A stopped or hidden pointer reports no button even when the state holds one, while GetPosition
// goes on reporting the position.
Status Pointer::GetButton(efi::PointerButton* button) {
  *button = stopped || visibility == efi::PointerVisibility::Hidden ? efi::PointerButton::None : state.button;
  return Status::Success;
}

}  // namespace fake
