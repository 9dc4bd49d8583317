// Draws text, filled areas and frames into the text screen. Nothing here marks rows or flushes, and whatever lies off
// the screen is dropped.
#pragma once

#include <string_view>

#include "engine/text/text_screen.h"

namespace engine {

struct TextPoint {
  int column = 0;
  int row = 0;
};

struct TextRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  constexpr int LastColumn() const { return left + width - 1; }
  constexpr int LastRow() const { return top + height - 1; }

  friend constexpr bool operator==(const TextRect&, const TextRect&) = default;
};

enum class TextAlignment : uint8_t { Center, Left, Right };

// The shadow of a box lies this far to its right and below it.
inline constexpr TextPoint kShadowOffset{2, 1};

// Text that passes the end of its row goes on in the next.
void DrawTextAt(TextPoint at, std::u16string_view text, CellAttribute attribute = kKeepAttribute);

// Between the left column and the right one, which is not included.
void DrawAlignedText(int left, int right, int row, TextAlignment alignment, std::u16string_view text,
                     CellAttribute attribute = kKeepAttribute);

// As many lines as the area has rows.
void DrawWrappedText(const TextRect& area, std::u16string_view text, CellAttribute attribute = kKeepAttribute);

// Blanks the area, but never the last row or column of the screen.
void FillTextArea(const TextRect& area, CellAttribute attribute);

// The cells keep their colours.
void DrawBoxBorder(const TextRect& box);
void DrawBoxDivider(const TextRect& box, int row);

// With border and shadow.
void DrawFilledBox(const TextRect& box, CellAttribute attribute);

}  // namespace engine
