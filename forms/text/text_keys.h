// Keys for the dialogs of the text console. Dialogs also run inside notifications, where waiting for an event is not
// allowed; the keyboard is then polled.
#pragma once

#include <optional>
#include <variant>

#include "engine/hooks/key_action.h"
#include "forms/text/text_pointer.h"
#include "uefi/platform/boot_console_types.h"

namespace forms {

struct TextKey : efi::KeyData {
  engine::KeyAction action = engine::KeyAction::None;
  bool isLockKey = false;

  bool Matches(const efi::HotKey& hotKey) const {
    return engine::KeyCombination{hotKey.scanCode, hotKey.unicodeChar, hotKey.shiftState}.Matches(*this);
  }
};

// Waits up to 50 ms. Keys that were typed behind the one returned are dropped, so that a held key does not run on.
std::optional<TextKey> ReadKeyWithTimeout();
TextKey WaitForKey();

// A key, or what the pointer's buttons did, whichever comes first.
std::variant<TextKey, TextPointerAction> WaitForKeyOrPointer(TextPointer& pointer);

// An Esc as the key tables give it, for a pointer action that stands for one.
TextKey EscapeKey();

// Drops nothing: for passwords, where a lost character cannot be seen.
TextKey WaitForTypedKey();

void ResetConsoleInput();

}  // namespace forms
