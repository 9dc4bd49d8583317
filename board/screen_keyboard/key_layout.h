// The keys of the on-screen keyboard: where they lie, what they say and what they type.
#pragma once

#include <string>
#include <vector>

#include "uefi/protocols/console.h"

namespace board {

enum class KeyRole : uint8_t { Character, Control, Shift, Hide };

struct ScreenKey {
  std::u16string label;
  efi::InputKey stroke{};
  KeyRole role = KeyRole::Character;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct KeyLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<ScreenKey> keys;

  const ScreenKey* FindKeyAt(uint32_t x, uint32_t y) const;
};

KeyLayout MakeNumericLayout();
KeyLayout MakeFullLayout(bool shifted);

}  // namespace board
