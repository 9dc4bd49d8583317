// Text cut into lines: measuring, wrapping, colour codes, and the way between a character index and a position.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ui/font.h"
#include "ui/geometry.h"

namespace ui {

enum class Wrap : uint8_t {
  Words,
  // The character that reaches the edge stays on the line.
  Characters,
};

// What a text holds at one index: a character, or a code such as ESC "[31m" that takes no room.
struct TextToken {
  size_t length = 1;  // In UTF-16 units.
  char32_t character = 0;
  std::optional<Color> color;

  // Colour codes and control characters are not.
  bool IsDrawn() const { return character >= U' '; }
};

TextToken ReadTextToken(std::u16string_view text, size_t index);

// The width of the text on one line.
int MeasureText(std::u16string_view text, Font& font);

// How many UTF-16 units go on a line of that width: at least one character, at most up to and including a newline.
size_t FitByCharacters(std::u16string_view text, Font& font, int width);
size_t FitByWords(std::u16string_view text, Font& font, int width);

struct TextLine {
  size_t start = 0;
  // Past the blanks or the newline that end the line.
  size_t end = 0;
  // Without those blanks when the line was wrapped there.
  int width = 0;
};

// No lines for an empty text or without width. A newline at the very end does not open another line.
std::vector<TextLine> BreakLines(std::u16string_view text, Font& font, int width, Wrap wrap);

}  // namespace ui
