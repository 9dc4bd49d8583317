// Measures text in screen columns by the glyphs of the console's font, and cuts and wraps it to a width. Colour escapes
// and the glyph markers of HII strings take no room and are never split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The size of a narrow glyph, and by that of a cell, in pixels.
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 19;

// HII strings use these to switch between narrow and wide glyphs.
constexpr bool IsGlyphMarker(char16_t character) { return character == 0xFFF0 || character == 0xFFF1; }

bool IsWideGlyph(char16_t character);

// In columns.
int GetTextColumns(std::u16string_view text);
int GetWidestLineColumns(std::u16string_view text);

size_t CountCharsThatFit(std::u16string_view text, int columns);

inline std::u16string_view CutToColumns(std::u16string_view text, int columns) {
  return text.substr(0, CountCharsThatFit(text, columns));
}

// Text that is too wide ends in "...".
std::u16string Abbreviate(std::u16string_view text, int columns);

// A line ends at CR, LF or CR LF. A line end at the end of the text does not start another line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text);

// Breaks at blanks where it can. Each line starts with the colour escape that was in force before it.
std::vector<std::u16string> WordWrapText(std::u16string_view text, int columns);

}  // namespace engine
