#include "forms/text/text_selection_popup.h"

#include <algorithm>

#include "engine/text/text_metrics.h"

namespace forms {
namespace {

// What the list leaves of the screen for its border, its title and its legend.
constexpr int kSpareRows = 12;
constexpr int kSpareColumns = 7;
constexpr int kTitleMargins = 7;

}  // namespace

void TextSelectionPopup::SetItems(std::u16string title, std::u16string legend, std::vector<Item> items,
                                  size_t rowCount) {
  items_ = std::move(items);
  rowCount_ = rowCount;

  int width = title.empty() ? 0 : engine::GetTextColumns(title) + kTitleMargins;
  if (!legend.empty()) width = std::max(width, engine::GetWidestLineColumns(legend) + TextPopupFrame::kMargins);
  for (size_t i = 0; i < rowCount_; ++i) width = std::max(width, engine::GetTextColumns(items_[i].text));

  const engine::TextSize screen = engine::TextScreenSize();
  const size_t rows = std::min<size_t>(rowCount_, std::max(screen.rows - kSpareRows, 1));
  const int scrollBar = rowCount_ > rows ? 1 : 0;
  frame_.SetTitle(std::move(title));
  frame_.SetLegend(std::move(legend));
  frame_.Place(std::min(width, screen.columns - kSpareColumns) + TextPopupFrame::kMargins + scrollBar,
               static_cast<int>(rows) + 2);
  Select(selection_);
}

void TextSelectionPopup::Select(size_t position) {
  selection_ = std::min(position, rowCount_ - 1);
  const size_t end = firstShown_ + WindowRows();
  if (selection_ == end) {
    ++firstShown_;
  } else if (selection_ < firstShown_ || selection_ > end) {
    firstShown_ = selection_;
  }
  firstShown_ = std::min(firstShown_, rowCount_ - WindowRows());
}

// Goes round the list until it finds an item that can be chosen.
void TextSelectionPopup::Step(size_t distance) {
  for (size_t steps = 1; steps <= rowCount_; ++steps) {
    const size_t position = (selection_ + steps * distance) % rowCount_;
    if (items_[position].IsSelectable()) return Select(position);
  }
}

std::optional<size_t> TextSelectionPopup::FindHotKey(const TextKey& key) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const size_t position = (selection_ + i) % items_.size();
    const Item& item = items_[position];
    const bool listens = item.kind == efi::MenuItemKind::Normal || item.kind == efi::MenuItemKind::Hidden;
    if (listens && item.hotKey != efi::HotKey{} && key.Matches(item.hotKey)) return position;
  }
  return std::nullopt;
}

std::optional<size_t> TextSelectionPopup::HandleKey(const TextKey& key) {
  switch (key.action) {
    case engine::KeyAction::Up:
      Step(rowCount_ - 1);
      return std::nullopt;
    case engine::KeyAction::Down:
      SelectNext();
      return std::nullopt;
    case engine::KeyAction::Enter:
      return items_[selection_].IsSelectable() ? std::optional(selection_) : std::nullopt;
    case engine::KeyAction::Escape:
      return std::nullopt;
    default:
      break;
  }
  const std::optional<size_t> chosen = FindHotKey(key);
  if (chosen && *chosen < rowCount_) Select(*chosen);
  return chosen;
}

void TextSelectionPopup::Draw() const {
  frame_.Draw();
  for (size_t i = 0; i < WindowRows(); ++i) DrawItem(firstShown_ + i, frame_.box().top + 1 + static_cast<int>(i));
  if (Scrolls()) DrawScrollBar();
  frame_.Flush();
}

void TextSelectionPopup::DrawItem(size_t position, int row) const {
  const Item& item = items_[position];
  engine::TextRect box = frame_.box();
  // The scroll bar then takes the place of a divider's right end.
  if (Scrolls()) --box.width;
  if (item.separator) return engine::DrawBoxDivider(box, row);

  engine::CellAttribute colors = position == selection_ ? engine::kBrightText : frame_.colors();
  if (item.kind == efi::MenuItemKind::Disabled)
    colors = engine::WithForeground(frame_.colors(), efi::TextColor::LightGray);
  engine::DrawTextAt({box.left + 2, row}, engine::CutToColumns(item.text, box.width - TextPopupFrame::kMargins),
                     colors);
}

void TextSelectionPopup::DrawScrollBar() const {
  const engine::TextRect& box = frame_.box();
  const int column = box.LastColumn() - 1;
  const int track = box.top + 2;
  const int trackEnd = box.LastRow() - 1;
  const auto rowOf = [&](size_t position) {
    return std::min(track + static_cast<int>(WindowRows() * position / rowCount_), trackEnd - 1);
  };
  for (int row = track; row < trackEnd; ++row) {
    const bool thumb = row >= rowOf(firstShown_) && row <= rowOf(firstShown_ + WindowRows() - 1);
    engine::DrawTextAt({column, row}, thumb ? u"█" : u"░");
  }
  engine::DrawTextAt({column, track - 1}, u"▲");
  engine::DrawTextAt({column, trackEnd}, u"▼");
}

}  // namespace forms
