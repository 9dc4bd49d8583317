#include "forms/text/text_keys.h"

#include <algorithm>

#include "engine/hooks/hooks.h"
#include "uefi/event.h"
#include "uefi/platform/key_code.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

constexpr Milliseconds kKeyTimeout = 50ms;
constexpr Milliseconds kPollInterval = 5ms;

// Caps Lock, Num Lock and Scroll Lock, by their places on the keyboard.
constexpr uint32_t kLockKeys[] = {0x1F, 0x55, 0x67};

efi::KeyCodeProtocol* Keyboard() { return ProtocolOn<efi::KeyCodeProtocol>(SystemTable().consoleInHandle); }

std::optional<TextKey> ReadQueuedKey() {
  efi::KeyCodeProtocol* keyboard = Keyboard();
  efi::KeyRecord record{};
  if (!keyboard || Failed(keyboard->ReadKey(keyboard, &record))) return std::nullopt;
  const bool stateOnly = (record.toggleState & efi::kKeyStateExposed) != 0 &&
                         record.key.scanCode == efi::ScanCode::None && record.key.unicodeChar == 0;
  if (stateOnly) return std::nullopt;

  const efi::KeyData data{record.key, record.shiftState, record.toggleState};
  return TextKey{data, engine::MapKeyToAction(data), std::count(kLockKeys, std::end(kLockKeys), record.position) != 0};
}

// False when waiting is not possible.
bool SleepUntilKey() {
  efi::KeyCodeProtocol* keyboard = Keyboard();
  if (!keyboard) return false;
  const Result<Event> deadline = Event::Deadline(kKeyTimeout);
  if (!deadline) return false;
  const efi::Event events[] = {keyboard->waitForKey, deadline->raw()};
  size_t signalled = 0;
  return Succeeded(BootServices().WaitForEvent(std::size(events), events, &signalled));
}

std::optional<TextKey> NextKey() {
  if (SleepUntilKey()) return ReadQueuedKey();
  for (Milliseconds waited = 0ms; waited < kKeyTimeout; waited += kPollInterval) {
    if (const std::optional<TextKey> key = ReadQueuedKey()) return key;
    Stall(kPollInterval);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TextKey> ReadKeyWithTimeout() {
  const std::optional<TextKey> key = NextKey();
  while (key && ReadQueuedKey()) {
  }
  return key;
}

TextKey WaitForKey() {
  for (;;) {
    if (const std::optional<TextKey> key = ReadKeyWithTimeout()) return *key;
  }
}

std::variant<TextKey, TextPointerAction> WaitForKeyOrPointer(TextPointer& pointer) {
  for (;;) {
    if (const std::optional<TextKey> key = ReadKeyWithTimeout()) return *key;
    if (const std::optional<TextPointerAction> action = pointer.Poll()) return *action;
  }
}

TextKey EscapeKey() {
  const efi::KeyData escape{{efi::ScanCode::Escape, 0}, efi::kShiftStateValid, 0};
  return TextKey{escape, engine::MapKeyToAction(escape)};
}

TextKey WaitForTypedKey() {
  for (;;) {
    if (const std::optional<TextKey> key = NextKey()) return *key;
  }
}

void ResetConsoleInput() {
  if (efi::SimpleTextInput* input = SystemTable().conIn) input->Reset(input, false);
}

}  // namespace forms
