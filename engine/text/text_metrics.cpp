/*
 * Measures text piece by piece and builds cutting, abbreviating and wrapping on that. FirstPiece
 * decides how many characters belong together and how many columns they take; GetTextColumns adds
 * these up, and CountCharsThatFit stops before the piece that would pass the limit. Glyph widths
 * come from the HII font and are cached in module state, so that the font is normally asked once
 * per character.
 */
#include "engine/text/text_metrics.h"

#include <algorithm>
#include <array>

#include "engine/text/color_escape.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii_font.h"

namespace engine {
namespace {

constexpr std::u16string_view kEllipsis = u"...";

// Every character that is drawn, wrapped or flushed is measured, and asking the font renders the whole glyph.
struct GlyphWidths {
  enum class Width : uint8_t { Unknown, Narrow, Wide };
  // One entry for each char16_t value, so a character can index it without a range check. All
  // start as Unknown.
  std::array<Width, 0x10000> byCharacter{};
};

// A character without a glyph is shown as a blank. That is not remembered, since its font may still arrive.
GlyphWidths::Width AskFont(char16_t character) {
  auto* font = Locate<efi::HiiFont>();
  PoolPtr<efi::ImageOutput> glyph;
  if (font) font->GetGlyph(font, character, nullptr, Out(glyph), nullptr);
  if (!glyph) return GlyphWidths::Width::Unknown;
  // The bitmap is a separate pool allocation beside the glyph structure, so it needs an owner of
  // its own to be freed.
  const PoolPtr<efi::BltPixel> pixels(glyph->bitmap);
  return glyph->width >= 2 * kGlyphWidth ? GlyphWidths::Width::Wide : GlyphWidths::Width::Narrow;
}

// What a text starts with: a glyph, a marker or a whole escape.
struct Piece {
  size_t length;
  int columns;
};

// The text must not be empty. An ESC that starts no complete escape counts as one column, which
// matches the blank that DrawTextAt puts there.
Piece FirstPiece(std::u16string_view text) {
  if (const auto escape = ParseColourEscape(text)) return {escape->length, 0};
  if (IsGlyphMarker(text.front())) return {1, 0};
  return {1, IsWideGlyph(text.front()) ? 2 : 1};
}

std::u16string_view LastEscape(std::u16string_view text) {
  std::u16string_view last;
  for (; !text.empty(); text.remove_prefix(1)) {
    if (const auto escape = ParseColourEscape(text)) last = text.substr(0, escape->length);
  }
  return last;
}

// Takes from a paragraph what goes on its first line.
std::u16string_view TakeLine(std::u16string_view& paragraph, int columns) {
  size_t length = CountCharsThatFit(paragraph, columns);
  size_t dropped = 0;
  if (length < paragraph.size()) {
    const size_t blank = paragraph.substr(0, length).rfind(u' ');
    if (blank != paragraph.npos && blank > 0) {
      length = blank;
      dropped = 1;
    } else if (length == 0) {
      length = 1;  // A glyph wider than the line gets one to itself.
    }
  }
  const std::u16string_view line = paragraph.substr(0, length);
  paragraph.remove_prefix(length + dropped);
  return line;
}

}  // namespace

bool IsWideGlyph(char16_t character) {
  if (character < u' ') return false;
  GlyphWidths::Width& width = ModuleState<GlyphWidths>().byCharacter[character];
  if (width == GlyphWidths::Width::Unknown) width = AskFont(character);
  return width == GlyphWidths::Width::Wide;
}

int GetTextColumns(std::u16string_view text) {
  int columns = 0;
  while (!text.empty()) {
    const Piece piece = FirstPiece(text);
    columns += piece.columns;
    text.remove_prefix(piece.length);
  }
  return columns;
}

int GetWidestLineColumns(std::u16string_view text) {
  int widest = 0;
  for (const std::u16string_view line : SplitLines(text)) widest = std::max(widest, GetTextColumns(line));
  return widest;
}

// Pieces without width still count once the columns are used up, so an escape right after the last
// glyph stays with it. A negative width fits nothing.
size_t CountCharsThatFit(std::u16string_view text, int columns) {
  size_t count = 0;
  while (count < text.size()) {
    const Piece piece = FirstPiece(text.substr(count));
    columns -= piece.columns;
    if (columns < 0) break;
    count += piece.length;
  }
  return count;
}

// "temperature" in 8 columns becomes "tempe...". With fewer than 3 columns only that many dots
// remain.
std::u16string Abbreviate(std::u16string_view text, int columns) {
  if (GetTextColumns(text) <= columns) return std::u16string(text);
  const std::u16string_view dots = CutToColumns(kEllipsis, columns);
  return std::u16string(CutToColumns(text, columns - static_cast<int>(dots.size()))).append(dots);
}

// The lines are views into the text, which must outlive them. Blank lines are kept: "a", CR LF,
// LF, "b" gives three lines.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    lines.push_back(text.substr(0, text.find_first_of(u"\r\n")));
    text.remove_prefix(lines.back().size());
    if (!text.empty()) text.remove_prefix(text.starts_with(u"\r\n") ? 2 : 1);
  }
  return lines;
}

std::vector<std::u16string> WordWrapText(std::u16string_view text, int columns) {
  std::vector<std::u16string> lines;
  std::u16string_view carried;
  for (std::u16string_view paragraph : SplitLines(text)) {
    do {
      const std::u16string_view line = TakeLine(paragraph, columns);
      lines.emplace_back(ParseColourEscape(line) ? u"" : carried).append(line);
      // The last escape is enough to carry on, because DrawTextAt lets each escape replace the one
      // before. For the same reason a line that begins with its own escape gets none put in front.
      if (const std::u16string_view escape = LastEscape(line); !escape.empty()) carried = escape;
    } while (!paragraph.empty());
  }
  return lines;
}

}  // namespace engine
