#include "ui/widgets/vertical_list_container.h"

#include "ui/focus_manager.h"
#include "ui/screen_scale.h"

namespace ui {

CVerticalListContainer::CVerticalListContainer(CElement& parent)
    : CWidget(parent),
      scroller_(GetContent().Add<CScrollHelper>(Axes::Vertical)),
      rows_(scroller_.GetScrollContent()),
      layout_(rows_.SetLayout<LinearLayout>(ListDirection::Column, [this](int extent) { rows_.SetHeight(extent); })) {
  SetClassTag(kClassTag);
}

void CVerticalListContainer::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::ScrollBarColor) scroller_.SetScrollBarColor(record.value.AsColor());
  CWidget::ApplyAttribute(record);
}

void CVerticalListContainer::OnAttributesApplied() {
  layout_.SetStart(ScaleX(Style().metrics.listStart));
  layout_.SetSpacing(ScaleX(Style().metrics.listSpacing));
  rows_.Relayout();
}

void CVerticalListContainer::Arrange() {
  scroller_.GetElement().SetSize(GetContent().GetSize());
  rows_.SetWidth(GetContent().GetWidth());
}

bool CVerticalListContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Up:
    case KeyAction::Down:
      FocusNeighbor(DirectionOf(action));
      return true;
    case KeyAction::Home:
      GetFocusManager().SetFocus(ScrollToEnd(Direction::Back));
      return true;
    case KeyAction::End:
      GetFocusManager().SetFocus(ScrollToEnd(Direction::Forward));
      return true;
    case KeyAction::PageUp:
      TurnPage(Direction::Back);
      return true;
    case KeyAction::PageDown:
      TurnPage(Direction::Forward);
      return true;
    case KeyAction::RevealLast:
      // The last row becomes the remembered one, and the focus stays where it is.
      if (const Ref<CElement> last = ScrollToEnd(Direction::Forward)) {
        last->OnFocusIn();
        last->OnFocusOut();
      }
      return true;
    default:
      return false;
  }
}

void CVerticalListContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::FocusIn:
      return PassFocusUp();
    case UiEvent::FocusOut:
      return;
    case UiEvent::KeepFocusVisible:
      if (const CElement* part = FindPartToShow(GetFocusManager().GetFocus())) {
        scroller_.ScrollChildImmediate(*part, GetScrollMargin());
      }
      return;
    default:
      const std::optional<KeyAction> key = KeyOfEvent(event);
      if (!key || !OnKey(*key)) GetElement().SendEventUp(event);
  }
}

int CVerticalListContainer::GetScrollMargin() const { return ScaleY(Style().metrics.listSpacing); }

// The whole row around the element, unless it would not fit.
const CElement* CVerticalListContainer::FindPartToShow(CElement* element) const {
  const CElement* row = FindChildHolding(rows_, element);
  return row && row->GetHeight() > GetContent().GetHeight() ? element : row;
}

void CVerticalListContainer::FocusNeighbor(Direction direction) {
  const CElement* row = FindChildHolding(rows_, GetElement().GetLink());
  if (!row) return;
  CElement* next = FindFocusableBeside(*row, direction);
  if (const CElement* part = FindPartToShow(next)) {
    scroller_.ScrollChildAnimated(*part, GetScrollMargin());
  } else {
    next = ScrollToEnd(direction);
  }
  GetFocusManager().SetFocus(next);
}

// Shows the rows at that end, also those that take no focus, and returns the outermost element that does.
CElement* CVerticalListContainer::ScrollToEnd(Direction end) {
  const bool top = end == Direction::Back;
  const CElement* row = top ? rows_.GetFirstChild() : rows_.GetLastChild();
  while (row && !row->IsVisible()) row = top ? row->GetNextSibling() : row->GetPreviousSibling();
  if (row) scroller_.ScrollChildAnimated(*row, rows_.GetHeight());
  return FindFocusableWithin(rows_, top ? Direction::Forward : Direction::Back);
}

void CVerticalListContainer::TurnPage(Direction direction) {
  const bool down = direction == Direction::Forward;
  const Rect before = scroller_.GetView();

  // A row that the edge cuts in two is shown whole on the new page.
  int edge = down ? before.bottom : before.top;
  for (const CElement& row : rows_.Children()) {
    const int bottom = row.GetY() + row.GetHeight();
    const bool cut = row.IsVisible() && row.GetY() < edge && edge < bottom;
    if (cut && row.GetHeight() < before.Height()) edge = down ? row.GetY() : bottom;
  }
  scroller_.ScrollTo({0, down ? edge : edge - before.Height()});

  const Rect view = scroller_.GetView();
  if (view == before) return;
  for (CElement* next = FindFocusableWithin(rows_, Direction::Forward); next;
       next = FindFocusableBeside(*FindChildHolding(rows_, next), Direction::Forward)) {
    const int top = scroller_.AreaOf(*next).top;
    if (top < view.top) continue;
    if (top < view.bottom) GetFocusManager().SetFocus(next);
    return;
  }
}

}  // namespace ui
