// The text screen. Everything is drawn into an image in memory, and a flush sends the console only what changed,
// because firmware consoles are slow.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "uefi/protocols/console.h"

namespace engine {

// A console attribute: the foreground colour in the low nibble, the background in the high one.
using CellAttribute = uint8_t;

// Drawing with this attribute leaves the cells the colours they have.
inline constexpr CellAttribute kKeepAttribute = 0;
inline constexpr CellAttribute kPlainText = efi::TextAttribute(efi::TextColor::LightGray, efi::TextColor::Black);
inline constexpr CellAttribute kBrightText = efi::TextAttribute(efi::TextColor::White, efi::TextColor::Black);

constexpr CellAttribute WithForeground(CellAttribute attribute, efi::TextColor color) {
  return static_cast<CellAttribute>((attribute & 0xF0) | static_cast<uint8_t>(color));
}

struct TextSize {
  int columns;
  int rows;

  friend constexpr bool operator==(TextSize, TextSize) = default;
};

inline constexpr TextSize kFullTextScreen{100, 31};
inline constexpr TextSize kSmallTextScreen{80, 24};

// A wide glyph also takes the cell after its own, whose content then does not count.
struct TextCell {
  char16_t character = u' ';
  CellAttribute attribute = kPlainText;

  friend constexpr bool operator==(TextCell, TextCell) = default;
};

// Row after row, each as long as the screen currently is wide.
using TextScreenBuffer = std::array<TextCell, kFullTextScreen.columns * kFullTextScreen.rows>;

TextSize TextScreenSize();

// Anything larger than kFullTextScreen is clamped to it. The cells are not laid out again; see NarrowTextRows.
void SetTextScreenSize(TextSize size);

// The size of the console's current mode, if there is a console and it tells.
std::optional<TextSize> ConsoleTextSize();

// The free columns and rows left of and above the screen. It lies in the middle of a larger console, whose mode is left
// alone while the logo is up.
TextSize ConsoleMargins();

// Switches the console to the mode of the screen's size. Without such a mode, both fall back to kSmallTextScreen.
Status SelectTextModeForScreenSize();

// The image that is drawn into: all cells in use, and one row of them, which is empty for a row off the screen.
std::span<TextCell> TextCells();
std::span<TextCell> TextRow(int row);

// A row of what the console shows, as far as we know.
std::span<TextCell> FlushedTextRow(int row);

// Drawing does not reach the console until the rows have been marked and flushed.
void MarkTextRowsDirty(int first, int last);
void MarkTextScreenDirty();
void FlushTextScreen();
void FlushTextRows(int first, int last);

// For when someone else has written to the console: the next flush writes every cell of the marked rows.
void ForgetFlushedText();

// Clears the console and hides its cursor. The image stays as it is.
void ClearConsole(CellAttribute attribute = kPlainText);

// Blanks the image and the console.
void ClearTextScreen();

// Puts the image back as it was, to be shown by the next flush of its rows.
class [[nodiscard]] SavedTextScreen {
 public:
  SavedTextScreen() : cells_(TextCells().begin(), TextCells().end()) {}
  SavedTextScreen(const SavedTextScreen&) = delete;
  ~SavedTextScreen();

 private:
  std::vector<TextCell> cells_;
};

}  // namespace engine
