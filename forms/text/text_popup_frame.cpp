#include "forms/text/text_popup_frame.h"

#include <algorithm>

#include "engine/hooks/hooks.h"
#include "engine/text/text_metrics.h"

namespace forms {
namespace {

// A box that is too wide for the screen leaves this many columns free.
constexpr int kSpareColumns = 10;
constexpr int kTitleCompartmentRows = 2;

}  // namespace

engine::CellAttribute PopupColors() {
  const engine::ColorScheme scheme = engine::GetColorScheme();
  return scheme.popupForeground | scheme.popupBackground;
}

void TextPopupFrame::Place(int width, int height) {
  // The last row and column of the screen cannot be filled.
  const engine::TextSize screen = engine::TextScreenSize();
  if (width > screen.columns - 2) width = screen.columns - kSpareColumns;
  height = std::min(height, screen.rows - 2);
  box_ = {(screen.columns - width) / 2, (screen.rows - height) / 2, width, height};

  if (backdrop_ && Extent() == covered_) return;
  covered_ = Extent();
  backdrop_.reset();
  backdrop_ = std::make_unique<Backdrop>(covered_.top, covered_.LastRow());
}

void TextPopupFrame::Draw() const {
  if (style_ == Style::Compartments) {
    DrawCompartments();
    return;
  }
  engine::DrawFilledBox(box_, colors_);
  DrawCaption(title_, box_.top);
  DrawCaption(legend_, box_.LastRow());
}

void TextPopupFrame::Flush() const { engine::FlushTextRows(covered_.top, covered_.LastRow()); }

engine::TextRect TextPopupFrame::Extent() const {
  engine::TextRect extent = box_;
  if (style_ == Style::Plain) {
    extent.height += engine::kShadowOffset.row;
    return extent;
  }
  if (!title_.empty()) {
    extent.top -= kTitleCompartmentRows;
    extent.height += kTitleCompartmentRows;
  }
  if (!legend_.empty()) extent.height += static_cast<int>(engine::SplitLines(legend_).size()) + 1;
  extent.height = std::min(extent.height, engine::TextScreenSize().rows - 1 - extent.top);
  return extent;
}

void TextPopupFrame::DrawCaption(std::u16string_view text, int row) const {
  if (text.empty()) return;
  engine::DrawAlignedText(box_.left, box_.left + box_.width, row, engine::TextAlignment::Center,
                          u" " + engine::Abbreviate(text, box_.width - kMargins) + u" ");
}

void TextPopupFrame::DrawCompartments() const {
  engine::FillTextArea(covered_, colors_);
  engine::DrawBoxBorder(covered_);
  if (!title_.empty()) {
    DrawCaption(title_, box_.top - 1);
    engine::DrawBoxDivider(box_, box_.top);
  }
  if (legend_.empty()) return;
  engine::DrawBoxDivider(box_, box_.LastRow());
  int row = box_.LastRow();
  for (const std::u16string_view line : engine::SplitLines(legend_)) {
    if (++row < covered_.LastRow()) DrawCaption(line, row);
  }
}

}  // namespace forms
