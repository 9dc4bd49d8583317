// The input console: one queue of keys behind Simple Text Input, its extended form and the board's key codes.
#pragma once

#include <deque>

#include "tests/firmware/service.h"
#include "uefi/event.h"
#include "uefi/platform/key_code.h"

namespace fake {

// A character or a scan code, with the shift keys that are held: u'a', efi::ScanCode::F10, {F2, kLeftControlPressed}.
struct Key : efi::KeyData {
  Key(char16_t character, uint32_t shift = 0) : Key({efi::ScanCode::None, character}, shift) {}
  Key(efi::ScanCode code, uint32_t shift = 0) : Key({code, 0}, shift) {}

 private:
  Key(efi::InputKey key, uint32_t shift) : efi::KeyData{key, efi::kShiftStateValid | shift, efi::kToggleStateValid} {}
};

inline constexpr char16_t kEnter = efi::kCharCarriageReturn;

class Keyboard : public Single<Keyboard> {
 public:
  // Slow enough for code that drops type-ahead to have done so.
  static constexpr Microseconds kKeyInterval = 300ms;

  explicit Keyboard(efi::SystemTable& system);

  // Puts the key in the queue now.
  void Press(Key key) { queue.push_back(key); }
  // Presses the keys one by one as virtual time passes, after those that were typed before.
  void Type(std::initializer_list<Key> keys);
  void Type(std::u16string_view text);
  // Leaves a gap before what is typed next.
  void Pause(Microseconds time);
  // Runs between the keys typed so far and those typed next: a look at the screen from inside a dialog.
  void Then(std::function<void()> action);

  std::deque<efi::KeyData> queue;

 private:
  Result<efi::KeyData> Next();
  Status Reset(efi::Boolean);
  Status ReadKeyStroke(efi::InputKey* key);
  Status ReadKeyStrokeEx(efi::KeyData* key);
  Status SetState(const uint8_t*) { return Status::Success; }
  Status ReadKey(efi::KeyRecord* record);

  Event keyWaiting_;
  efi::SimpleTextInput input_{};
  efi::SimpleTextInputEx inputEx_{};
  efi::KeyCodeProtocol keyCodes_{};
  Microseconds typingUntil_{};
};

}  // namespace fake
