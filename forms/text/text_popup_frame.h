// The framed, centred box that every text dialog stands in. It puts back what it covered when it moves or ends.
#pragma once

#include <memory>
#include <string>

#include "engine/text/text_drawing.h"
#include "forms/text/backdrop.h"

namespace forms {

// The colours that the board's scheme gives to menus and input dialogs.
engine::CellAttribute PopupColors();

class TextPopupFrame {
 public:
  enum class Style : uint8_t {
    Plain,         // The title stands in the top border, the legend in the bottom one; the box casts a shadow.
    Compartments,  // Title and legend have compartments of their own, above and below the box.
  };

  // The columns that border and padding take from a line.
  static constexpr int kMargins = 4;

  TextPopupFrame(Style style, engine::CellAttribute colors) : style_(style), colors_(colors) {}

  void SetTitle(std::u16string title) { title_ = std::move(title); }
  void SetLegend(std::u16string legend) { legend_ = std::move(legend); }
  const std::u16string& title() const { return title_; }
  const std::u16string& legend() const { return legend_; }

  // Centres a box of that size, border included, or of as much as the screen holds.
  void Place(int width, int height);

  const engine::TextRect& box() const { return box_; }
  engine::CellAttribute colors() const { return colors_; }

  // Draws the empty frame. Its owner fills it, and then flushes.
  void Draw() const;
  void Flush() const;

 private:
  engine::TextRect Extent() const;
  void DrawCaption(std::u16string_view text, int row) const;
  void DrawCompartments() const;

  Style style_;
  engine::CellAttribute colors_;
  std::u16string title_;
  std::u16string legend_;
  engine::TextRect box_;
  engine::TextRect covered_;
  std::unique_ptr<Backdrop> backdrop_;
};

}  // namespace forms
