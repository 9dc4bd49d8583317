#include "tests/firmware/keyboard.h"

#include "tests/firmware/clock.h"
#include "uefi/protocol.h"

namespace fake {

Keyboard::Keyboard(efi::SystemTable& system) {
  keyWaiting_ = *Event::Waitable([this] {
    if (!queue.empty()) keyWaiting_.Signal();
  });
  input_ = {Service<&Keyboard::Reset>::Member, Service<&Keyboard::ReadKeyStroke>::Member, keyWaiting_.raw()};
  keyCodes_ = {Service<&Keyboard::Reset>::Member, Service<&Keyboard::ReadKey>::Member, keyWaiting_.raw()};
  inputEx_.Reset = Service<&Keyboard::Reset>::Member;
  inputEx_.ReadKeyStrokeEx = Service<&Keyboard::ReadKeyStrokeEx>::Member;
  inputEx_.waitForKeyEx = keyWaiting_.raw();
  inputEx_.SetState = Service<&Keyboard::SetState>::Member;
  system.conIn = &input_;
  system.consoleInHandle = *InstallProtocol(keyCodes_, *InstallProtocol(inputEx_, *InstallProtocol(input_)));
}

void Keyboard::Pause(Microseconds time) { typingUntil_ = std::max(typingUntil_, Clock::current->Now()) + time; }

void Keyboard::Type(std::initializer_list<Key> keys) {
  for (const Key& key : keys) {
    Pause(kKeyInterval);
    Clock::current->After(typingUntil_ - Clock::current->Now(), [this, key] { Press(key); });
  }
}

void Keyboard::Then(std::function<void()> action) {
  Pause(kKeyInterval);
  Clock::current->After(typingUntil_ - Clock::current->Now(), std::move(action));
}

void Keyboard::Type(std::u16string_view text) {
  for (const char16_t character : text) Type({Key(character)});
}

Result<efi::KeyData> Keyboard::Next() {
  if (queue.empty()) {
    Clock::current->Poll();
    return Status::NotReady;
  }
  const efi::KeyData key = queue.front();
  queue.pop_front();
  return key;
}

Status Keyboard::Reset(efi::Boolean) {
  queue.clear();
  return Status::Success;
}

Status Keyboard::ReadKeyStroke(efi::InputKey* key) {
  *key = TRY(Next()).key;
  return Status::Success;
}

Status Keyboard::ReadKeyStrokeEx(efi::KeyData* key) {
  *key = TRY(Next());
  return Status::Success;
}

Status Keyboard::ReadKey(efi::KeyRecord* record) {
  const efi::KeyData key = TRY(Next());
  *record = {key.key, key.shiftState, key.toggleState, {}};
  return Status::Success;
}

}  // namespace fake
