// Markup that drivers put into the texts of options: a prefix that colours one option, and a marker that turns a
// drop-down list into a coloured remark. The texts come from outside, so malformed markup is shown as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/widgets/value_domain.h"

namespace ui {

// "[:C 05 FFFF0000 FF000000]Hello": the length of the text, its colour and its background, then the text.
struct ColoredOption {
  std::u16string_view text;
  uint32_t textColor = 0;
  uint32_t background = 0;
};
std::optional<ColoredOption> ParseColorPrefix(std::u16string_view option);

// "[:R 06 R    ]Locked": the mode, the length of the text and its colour, then the text. A marker is always the last of
// exactly three options, and cannot be chosen.
struct OptionMarker {
  bool readOnly = false;
  std::u16string_view text;
  uint32_t textColor = 0;
};
std::optional<OptionMarker> FindOptionMarker(const OptionList& list);

size_t CountSelectableOptions(const OptionList& list);

}  // namespace ui
