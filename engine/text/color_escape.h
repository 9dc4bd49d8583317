// The colour escapes that text may carry: ESC [ bright ; foreground ; background m, with ANSI colour codes.
#pragma once

#include <optional>
#include <string_view>

#include "engine/text/text_screen.h"

namespace engine {

struct ColorEscape {
  size_t length = 0;  // In characters, from the ESC to the 'm'.
  std::optional<uint8_t> bright;
  std::optional<uint8_t> foreground;
  std::optional<uint8_t> background;

  // An empty field leaves its part of the attribute as it is.
  CellAttribute ApplyTo(CellAttribute attribute) const;
};

// The complete escape that the text starts with, if any. Of two fields the first is the brightness; the last field is
// always the background.
std::optional<ColorEscape> ParseColourEscape(std::u16string_view text);

}  // namespace engine
