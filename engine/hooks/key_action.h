// What keys and pointer events mean to the setup, and the modifier comparison that every key table uses.
#pragma once

#include "uefi/protocols/console.h"

namespace engine {

enum class KeyAction : uint32_t {
  None = 0,
  Left = 1,
  Right = 2,
  Up = 3,
  Down = 4,
  PageUp = 5,
  PageDown = 6,
  Tab = 7,
  ShiftTab = 8,
  Enter = 9,
  Plus = 10,
  Minus = 11,
  Backspace = 12,
  Escape = 13,
  Letter = 14,
  Digit = 15,
  ScrollHelpUp = 16,    // 'k'
  ScrollHelpDown = 17,  // 'm'
  Home = 18,
  End = 19,
  PointerClick = 20,
  PointerDown = 21,
  PointerUp = 22,
  Space = 24,
  RevealLast = 25,  // No key gives this one: lists send it to their rows.
};

// What the pointer did, as the pointer hook takes it. The board's pointer reports the first, third and fourth as the
// button code it holds; the engine makes a click and a release of the left button from its changes.
enum class PointerEvent : uint32_t { RightClick = 1, LeftClick = 2, DoubleClick = 4, LeftDown = 6, LeftUp = 9 };

// A required state with both bits of a pair accepts either key of the pair.
inline constexpr uint32_t kNoModifier = 0;
inline constexpr uint32_t kEitherShift = efi::kLeftShiftPressed | efi::kRightShiftPressed;
inline constexpr uint32_t kEitherControl = efi::kLeftControlPressed | efi::kRightControlPressed;
inline constexpr uint32_t kEitherAlt = efi::kLeftAltPressed | efi::kRightAltPressed;
inline constexpr uint32_t kEitherLogo = efi::kLeftLogoPressed | efi::kRightLogoPressed;

bool MatchKeyShiftState(uint32_t actual, uint32_t required);

// A key as the key tables name it.
struct KeyCombination {
  efi::ScanCode scanCode = efi::ScanCode::None;
  char16_t character = 0;
  uint32_t shiftState = kNoModifier;

  bool Matches(const efi::KeyData& pressed) const {
    return pressed.key.scanCode == scanCode && pressed.key.unicodeChar == character &&
           MatchKeyShiftState(pressed.shiftState, shiftState);
  }
};

}  // namespace engine
