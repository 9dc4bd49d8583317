// The board's pointer as the text dialogs see it: what its buttons did, and over which cell of the text screen.
#pragma once

#include <optional>

#include "engine/hooks/key_action.h"
#include "engine/text/text_drawing.h"
#include "uefi/platform/pointer.h"

namespace forms {

struct TextPointerAction {
  engine::PointerEvent event;
  engine::TextPoint cell;    // May lie off the text screen.
  engine::KeyAction action;  // What the pointer hook makes of the event.
};

class TextPointer {
 public:
  // Without a pointer on the board there are no actions.
  TextPointer();

  // The next change of the buttons since the last call, if any.
  std::optional<TextPointerAction> Poll();

 private:
  std::optional<engine::PointerEvent> NextEvent(efi::PointerButton button);

  efi::PointerProtocol* pointer_;
  efi::PointerButton held_ = efi::PointerButton::None;
  bool clickDue_ = false;  // The left button was let go, and the click it completes has not been reported yet.
};

}  // namespace forms
