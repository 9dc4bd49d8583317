/*
 * Turns a list of options into rows inside a scroller, and keys or clicks on them into a report of
 * one index. Two positions are kept: `selected_`, which follows the value and the plus and minus
 * keys, and `cursor_`, which the other keys move and which shows the focus. A row's index is also
 * its option's index, and the methods rely on that. Rows take their look when they are built, so
 * new options and new attributes both lead to BuildRows.
 */
#include "ui/widgets/list_box.h"

#include "ui/screen_scale.h"
#include "ui/widgets/linear_layout.h"
#include "ui/widgets/option_markup.h"

namespace ui {
namespace {

// From the edges of the widget to the rows, which lie just inside the frame.
constexpr int kRowsInset = 4;
constexpr int kTextIndent = 10;
constexpr int kDefaultRowPadding = 2;

// Transparent stands for "not given", so a row colour set to transparent falls back to the colour
// of the list.
constexpr Color FirstGiven(Color preferred, Color other) { return preferred != kTransparent ? preferred : other; }

}  // namespace

CListBox::CListBox(CElement& parent)
    : CWidget(parent),
      scroller_(GetContent().Add<CScrollHelper>(Axes::Vertical)),
      rowPadding_(ScaleY(kDefaultRowPadding)) {
  CElement& content = scroller_.GetScrollContent();
  // The content takes its height from the layout, so the length that can be scrolled follows the
  // rows.
  content.SetLayout<LinearLayout>(ListDirection::Column, [&content](int extent) { content.SetHeight(extent); });
  scroller_.GetElement().SetPosition({kRowsInset, kRowsInset});
  UseFieldFrame();
  Style().stroke = {.normal = kHoverOutlineColor};
  Style().fill = {.normal = kPopupColor};
  Style().background = {.focused = kSelectionColor, .hover = kHoverWashColor};
  GetElement().SetGlowEnabled(true);
  UpdateVisualState();
}

bool CListBox::IsListAttribute(Attribute id) {
  switch (id) {
    case Attribute::Font:
    case Attribute::FontSize:
    case Attribute::DisabledTextColor:
    case Attribute::CornerRadius:
    case Attribute::RowPadding:
    case Attribute::ScrollBarColor:
    case Attribute::PopupFillColor:
    case Attribute::PopupStrokeColor:
      return true;
    default:
      // This relies on the order of the enumerators: one that is inserted between these two counts
      // as an attribute of the list.
      return id >= Attribute::ListTextColor && id <= Attribute::RowHoverFocusedBackground;
  }
}

// Gives the place where a colour is stored, or null if the attribute is not one of these colours.
// Colours of the list go into the widget's own style and colours of the rows into separate sets,
// so that MakeRowStyle can prefer the latter in whatever order they arrive.
Color* CListBox::FindListColor(Attribute id) {
  switch (id) {
    case Attribute::PopupFillColor:
      return &Style().fill.normal;
    case Attribute::PopupStrokeColor:
      return &Style().stroke.normal;
    case Attribute::ListTextColor:
      return &Style().textColor.normal;
    case Attribute::ListBackground:
      return &Style().background.normal;
    case Attribute::ListFocusedTextColor:
      return &Style().textColor.focused;
    case Attribute::ListFocusedBackground:
      return &Style().background.focused;
    case Attribute::ListHoverTextColor:
      return &Style().textColor.hover;
    case Attribute::ListHoverBackground:
      return &Style().background.hover;
    case Attribute::RowTextColor:
      return &rowTextColor_.normal;
    case Attribute::RowBackground:
      return &rowBackground_.normal;
    case Attribute::RowFocusedTextColor:
      return &rowTextColor_.focused;
    case Attribute::RowFocusedBackground:
      return &rowBackground_.focused;
    case Attribute::RowHoverTextColor:
      return &rowTextColor_.hover;
    case Attribute::RowHoverBackground:
      return &rowBackground_.hover;
    case Attribute::RowHoverFocusedTextColor:
      return &rowTextColor_.hoverFocused;
    case Attribute::RowHoverFocusedBackground:
      return &rowBackground_.hoverFocused;
    default:
      return nullptr;
  }
}

void CListBox::ApplyAttribute(const AttributeRecord& record) {
  const auto& [id, value] = record;
  if (Color* color = FindListColor(id)) *color = value.AsColor();
  if (id == Attribute::FitRows) fitRows_ = value.AsBool();
  if (id == Attribute::CancelOnOutsideClick) cancelOnOutsideClick_ = value.AsBool();
  if (id == Attribute::RowPadding) rowPadding_ = value.AsInt();
  if (id == Attribute::ScrollBarColor) scroller_.SetScrollBarColor(value.AsColor());
  // The base class gets every record, including those used above.
  CWidget::ApplyAttribute(record);
}

void CListBox::OnAttributesApplied() { BuildRows(); }

void CListBox::OnValueDomainChanged() {
  const auto* options = std::get_if<OptionList>(&GetValueDomain());
  // The same options again leave the rows and the cursor as they are.
  if (!options || *options == options_) return;
  options_ = *options;
  const LayoutBatch batch;
  BuildRows();
  Rearrange();
}

void CListBox::OnValueChanged() {
  const auto* index = std::get_if<uint64_t>(&GetValue());
  if (!index || GetValueKind() != ValueKind::Option) return;
  selected_ = *index;
  // The cursor follows a new value only within the first ten rows. With 20 options, the value 12
  // becomes the selection while the cursor stays where it was.
  if (selected_ < std::min(rows_.size(), kMostVisibleRows)) SetCursor(selected_);
}

AttributeList CListBox::MakeRowStyle() const {
  const PerState<Color>& text = Style().textColor;
  const PerState<Color>& background = Style().background;
  AttributeList style = {
      {Attribute::PaddingX, kTextIndent},
      {Attribute::PaddingY, rowPadding_},
      {Attribute::FontSize, Style().text.size},
      {Attribute::TextVerticalAlign, Alignment::Center},
      {Attribute::DisabledTextColor, text.disabled},
      {Attribute::TextColor, FirstGiven(rowTextColor_.normal, text.normal)},
      {Attribute::FocusedTextColor, FirstGiven(rowTextColor_.focused, text.focused)},
      {Attribute::HoverTextColor, FirstGiven(rowTextColor_.hover, text.hover)},
      {Attribute::HoverFocusedTextColor, FirstGiven(rowTextColor_.hoverFocused, text.hoverFocused)},
      {Attribute::Background, FirstGiven(rowBackground_.normal, background.normal)},
      {Attribute::FocusedBackground, FirstGiven(rowBackground_.focused, background.focused)},
      {Attribute::HoverBackground, FirstGiven(rowBackground_.hover, background.hover)},
      {Attribute::HoverFocusedBackground, FirstGiven(rowBackground_.hoverFocused, background.hoverFocused)},
  };
  // Without a font of the list's own, the attribute is left out and the rows keep theirs.
  if (Style().text.font) style.push_back({Attribute::Font, *Style().text.font});
  return style;
}

void CListBox::BuildRows() {
  CElement& content = scroller_.GetScrollContent();
  // `rows_` holds plain pointers to widgets that live in the content, so both are emptied
  // together.
  rows_.clear();
  content.RemoveAllChildren();

  const AttributeList style = MakeRowStyle();
  // A marker gets no row. It is the last option, so the indexes of the others still match their
  // rows.
  const size_t count = CountSelectableOptions(options_);
  for (size_t index = 0; index < count; ++index) {
    CListItem& row = *rows_.emplace_back(&content.Add<CListItem>());
    row.ApplyAttributes(style);
    std::u16string_view text = options_.options[index];
    if (const std::optional<ColoredOption> colored = ParseColorPrefix(text)) {
      // Applied after the common style, so these two win, while the focused and hover colours stay
      // those of the list.
      row.ApplyAttributes({{Attribute::TextColor, colored->textColor}, {Attribute::Background, colored->background}});
      text = colored->text;
    }
    // An option without a text still needs a row that can be seen and hit.
    row.SetText(text.empty() ? u" " : text);
    row.SetItem(this);
    row.SetCallback([this, index](WidgetItem*, WidgetEvent&) { Choose(index); });
  }
  // The new rows do not have the look of the focus yet, so the cursor is set again even if it
  // stays. A cursor beyond a shorter list returns to the first row.
  SetCursor(cursor_ < count ? cursor_ : 0);
}

void CListBox::Arrange() {
  const int width = GetContent().GetWidth() - 2 * kRowsInset;
  int heightOfVisibleRows = 0;
  for (size_t index = 0; index < rows_.size(); ++index) {
    CElement& row = rows_[index]->GetElement();
    // Set before the height is read, so that the height belongs to the final width.
    row.SetWidth(width);
    if (index < kMostVisibleRows) heightOfVisibleRows += row.GetHeight();
  }
  // With 25 rows of 20 pixels and no vertical padding, ten rows count, which gives 200 + 2 * 4 =
  // 208. An empty list keeps its height.
  if (fitRows_ && !rows_.empty()) GetElement().SetHeight(heightOfVisibleRows + 2 * (kRowsInset + GetPadding().y));
  scroller_.GetScrollContent().SetWidth(width);
  scroller_.GetElement().SetSize({width, GetContent().GetHeight() - 2 * kRowsInset});
}

void CListBox::UpdateVisualState() {
  CWidget::UpdateVisualState();
  // The row at the cursor mirrors the focus of the list, so it is refreshed along with the list's
  // own look.
  SetCursor(cursor_);
}

// Moves the focused look without scrolling. The old row loses it first, so that no two rows show
// it.
void CListBox::SetCursor(size_t index) {
  if (index != cursor_ && cursor_ < rows_.size()) rows_[cursor_]->ShowAsFocused(false);
  cursor_ = index;
  if (cursor_ < rows_.size()) rows_[cursor_]->ShowAsFocused(IsFocused());
}

void CListBox::MoveCursor(size_t index) {
  // This also covers the keys in an empty list, where `rows_.size() - 1` wraps round to the
  // largest value.
  if (index >= rows_.size()) return;
  SetCursor(index);
  scroller_.ScrollChildAnimated(rows_[index]->GetElement(), 0);
}

void CListBox::FocusSelectedRow() {
  // Comes first because SetCursor reads the focus to decide how the row looks.
  SetFocused(true);
  if (selected_ >= rows_.size()) return;
  SetCursor(selected_);
  scroller_.ScrollChildImmediate(rows_[selected_]->GetElement(), 0);
}

// A page beyond the first row that is not wholly in view.
size_t CListBox::FindRowAfterPageUp() const {
  const int top = scroller_.GetView().top;
  // With rows of 20 pixels, the cursor at 25 and the view starting at 400, the search stops at row
  // 19, which starts at 380. The result is 19 - 9 = 10. Near the start it is row 0.
  size_t index = cursor_;
  while (index > 0 && rows_[index]->GetElement().GetY() >= top) --index;
  return index - std::min(index, kMostVisibleRows - 1);
}

size_t CListBox::FindRowAfterPageDown() const {
  const int bottom = scroller_.GetView().bottom;
  // With 25 rows and rows 0 to 9 in view, the search stops at 10 and the result is 19. With rows
  // 10 to 19 in view it stops at 20, and the result is min(30, 25) - 1 = 24.
  size_t index = cursor_;
  while (index < rows_.size() && scroller_.AreaOf(rows_[index]->GetElement()).bottom <= bottom) ++index;
  return std::min(index + kMostVisibleRows, rows_.size()) - 1;
}

bool CListBox::OnKey(KeyAction action) {
  // FindRowAfterPageDown needs at least one row. Where paging is off, the page keys pass the
  // cursor itself to MoveCursor, which only scrolls to it.
  const bool pages = !rows_.empty() && !FindOptionMarker(options_);
  switch (action) {
    case KeyAction::Up:
      MoveCursor(cursor_ > 0 ? cursor_ - 1 : 0);
      break;
    case KeyAction::Down:
      MoveCursor(std::min(cursor_ + 1, rows_.size() - 1));
      break;
    case KeyAction::Home:
      MoveCursor(0);
      break;
    case KeyAction::End:
      MoveCursor(rows_.size() - 1);
      break;
    case KeyAction::PageUp:
      MoveCursor(pages ? FindRowAfterPageUp() : cursor_);
      break;
    case KeyAction::PageDown:
      MoveCursor(pages ? FindRowAfterPageDown() : cursor_);
      break;
    case KeyAction::Enter:
      Choose(cursor_);
      break;
    case KeyAction::Escape:
      Cancel();
      break;
    case KeyAction::Tab:
      return CWidget::OnKey(action);
    case KeyAction::Plus:
    case KeyAction::Minus:
      // Without rows, a step back would wrap round and leave a huge index in `selected_`.
      if (rows_.empty()) break;
      // Steps from the selection, not from the cursor, and stores it at once, so that a repeated
      // key goes on from there.
      selected_ = StepOption(selected_, rows_.size(), action);
      Choose(selected_);
      break;
    default:
      return false;
  }
  return true;
}

void CListBox::OnPointerUpOutside(const PointerEvent& event) {
  // A release with no target counts as outside.
  const bool onOwnRow = event.target && event.target->IsDescendantOf(GetElement());
  if (cancelOnOutsideClick_ && !onOwnRow && GetElement().IsInteractive()) Report(ItemEvent::Cancelled);
}

void CListBox::Choose(size_t index) {
  if (index >= rows_.size() || !IsEnabled() || !GetElement().IsInteractive()) return;
  // Whoever receives the report may remove the list, so the element is held until the method ends.
  const Ref<CElement> alive = KeepAlive();
  MoveCursor(index);
  Report(ItemEvent::Activated, uint64_t{index});
}

void CListBox::Cancel() {
  // Undoes what the keys did to the cursor, so that the list is back at the selected row before
  // the report.
  MoveCursor(selected_);
  if (GetElement().IsInteractive()) Report(ItemEvent::Cancelled);
}

}  // namespace ui
