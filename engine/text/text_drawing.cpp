/*
 * Draws into the cells of the text screen image; callers flush it to the console themselves.
 * DrawTextAt is the base: it interprets colour escapes, clips at the end of the image and gives
 * wide glyphs their second cell. Aligned and wrapped text, rules and borders go through it, while
 * FillTextArea writes cells directly. DrawFilledBox layers shadow, area and border in that order.
 */
#include "engine/text/text_drawing.h"

#include <algorithm>
#include <string>

#include "engine/text/color_escape.h"
#include "engine/text/text_metrics.h"

namespace engine {
namespace {

// Black on black has the same value as kKeepAttribute, so it works only through FillTextArea,
// which stores the attribute as it is.
constexpr CellAttribute kShadow = efi::TextAttribute(efi::TextColor::Black, efi::TextColor::Black);

void DrawRule(const TextRect& box, int row, char16_t leftEnd, char16_t rightEnd) {
  DrawTextAt({box.left, row}, leftEnd + std::u16string(std::max(box.width - 2, 0), u'─') + rightEnd);
}

}  // namespace

void DrawTextAt(TextPoint at, std::u16string_view text, CellAttribute attribute) {
  if (at.column < 0 || at.row < 0) return;
  const std::span<TextCell> cells = TextCells();
  // Cells are counted through the whole image, so text runs on into the next row: row 2, column 5
  // of a screen 100 wide is cell 205.
  size_t cell = at.row * TextScreenSize().columns + at.column;
  CellAttribute current = attribute;
  const auto put = [&](char16_t character) {
    if (cell >= cells.size()) return;
    cells[cell].character = character;
    if (current != kKeepAttribute) cells[cell].attribute = current;
    ++cell;
  };

  while (!text.empty()) {
    if (const auto escape = ParseColourEscape(text)) {
      // Starts from the caller's attribute, not from the current one, so an escape replaces the
      // one before it instead of adding to it.
      current = escape->ApplyTo(attribute);
      text.remove_prefix(escape->length);
      continue;
    }
    const char16_t character = text.front();
    text.remove_prefix(1);
    if (IsGlyphMarker(character)) continue;
    // A control character would move the console's cursor in the middle of a flush.
    put(std::max(character, u' '));
    if (IsWideGlyph(character)) put(u' ');
  }
}

void DrawAlignedText(int left, int right, int row, TextAlignment alignment, std::u16string_view text,
                     CellAttribute attribute) {
  if (alignment == TextAlignment::Center) text = CutToColumns(text, right - left);
  const int room = std::max(right - left - GetTextColumns(text), 0);
  // Seven columns of text between 10 and 30 leave a room of 13: centred it starts at column 16,
  // right-aligned at 23.
  const int indent = alignment == TextAlignment::Center ? room / 2 : alignment == TextAlignment::Right ? room : 0;
  DrawTextAt({left + indent, row}, text, attribute);
}

void DrawWrappedText(const TextRect& area, std::u16string_view text, CellAttribute attribute) {
  int row = area.top;
  for (const std::u16string& line : WordWrapText(text, area.width)) {
    if (row > area.LastRow()) break;
    DrawTextAt({area.left, row++}, line, attribute);
  }
}

void FillTextArea(const TextRect& area, CellAttribute attribute) {
  const TextSize screen = TextScreenSize();
  const int left = std::max(area.left, 0);
  const int lastColumn = std::min(area.LastColumn(), screen.columns - 2);
  if (left > lastColumn) return;

  for (int row = std::max(area.top, 0); row <= std::min(area.LastRow(), screen.rows - 2); ++row) {
    const std::span<TextCell> cells = TextRow(row);
    std::fill(&cells[left], &cells[lastColumn + 1], TextCell{u' ', attribute});
    // A wide glyph just outside would spill into the area.
    if (left > 0 && IsWideGlyph(cells[left - 1].character)) cells[left - 1].character = u' ';
  }
}

void DrawBoxBorder(const TextRect& box) {
  if (box.height <= 0) return;
  DrawRule(box, box.top, u'┌', u'┐');
  for (int row = box.top + 1; row < box.LastRow(); ++row) {
    DrawTextAt({box.left, row}, u"│");
    DrawTextAt({box.LastColumn(), row}, u"│");
  }
  DrawRule(box, box.LastRow(), u'└', u'┘');
}

void DrawBoxDivider(const TextRect& box, int row) { DrawRule(box, row, u'├', u'┤'); }

void DrawFilledBox(const TextRect& box, CellAttribute attribute) {
  // The box covers most of the shadow. For columns 10 to 29 and rows 5 to 8, columns 30 and 31 and
  // row 9 remain visible.
  FillTextArea({box.left + kShadowOffset.column, box.top + kShadowOffset.row, box.width, box.height}, kShadow);
  FillTextArea(box, attribute);
  DrawBoxBorder(box);
}

}  // namespace engine
