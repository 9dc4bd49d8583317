#include "ui/widgets/scroll_container.h"

#include "ui/focus_manager.h"
#include "ui/screen_scale.h"

namespace ui {

CScrollContainer::CScrollContainer(CElement& parent)
    : CWidget(parent),
      scroller_(GetContent().Add<CScrollHelper>(Axes::Vertical)),
      items_(scroller_.GetScrollContent().Add<CReorderArea>(CReorderArea::Hooks{
          .onAdded = [this](CElement& item, size_t index) { NumberItem(item, index); },
          .onLaidOut = [this](Size extent) { FitScrollContent(extent); },
          .onDragged = [this](const CElement& item) { scroller_.ScrollChildImmediate(item, 0, GetDirection()); },
          .onDropped = [this] { ReportOrder(); },
      })) {}

void CScrollContainer::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::ScrollBarColor) scroller_.SetScrollBarColor(record.value.AsColor());
  CWidget::ApplyAttribute(record);
}

int CScrollContainer::ScaleAlong(int designPixels) const {
  return IsColumn() ? ScaleY(designPixels) : ScaleX(designPixels);
}

void CScrollContainer::OnAttributesApplied() {
  const int start = ScaleAlong(Style().metrics.listStart);
  const int spacing = ScaleAlong(Style().metrics.listSpacing);
  scroller_.SetAxes(IsColumn() ? Axes::Vertical : Axes::Horizontal);
  items_.Configure({IsColumn() ? Arrangement::Column : Arrangement::Row, {start, start}, {spacing, spacing}});
}

void CScrollContainer::Arrange() {
  Size view = {GetElement().GetWidth() - 2 * GetPadding().x, GetElement().GetHeight() - 2 * GetPadding().y};
  (IsColumn() ? view.width : view.height) += Style().metrics.crossExtent;
  GetContent().SetSize(view);
  scroller_.GetElement().SetSize(view);
  items_.GetElement().Relayout();
}

void CScrollContainer::FitScrollContent(Size extent) {
  const Size view = scroller_.GetElement().GetSize();
  const Size size = IsColumn() ? Size{view.width, extent.height} : Size{extent.width, view.height};
  items_.GetElement().SetSize(size);
  scroller_.GetScrollContent().SetSize(size);
}

void CScrollContainer::OnValueChanged() {
  for (size_t index = 0; index < items_.GetItems().size(); ++index) NumberItem(*items_.GetItems()[index], index);
}

void CScrollContainer::NumberItem(CElement& item, size_t index) const {
  const auto* order = std::get_if<ItemOrder>(&GetValue());
  if (order && index < order->size()) item.SetId((*order)[index]);
}

void CScrollContainer::ReportOrder() {
  const Ref<CElement> alive = KeepAlive();
  ItemOrder order;
  for (const CElement* item : items_.GetItems()) order.push_back(static_cast<uint16_t>(item->GetId()));
  Report(ItemEvent::Activated, std::move(order));
}

bool CScrollContainer::OnKey(KeyAction action) {
  CFocusManager& focus = GetFocusManager();
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up:
    case KeyAction::Right:
    case KeyAction::Down:
      FocusNeighbor(DirectionOf(action));
      return true;
    case KeyAction::Home:
      scroller_.ScrollTo({});
      focus.SetFocus(focus.FindFocusTarget(FocusTarget::FirstEnabled));
      return true;
    case KeyAction::End:
      focus.SetFocus(focus.FindFocusTarget(FocusTarget::LastEnabled));
      return true;
    default:
      return false;
  }
}

void CScrollContainer::FocusNeighbor(Direction direction) {
  const CElement* item = FindChildHolding(items_.GetElement(), GetElement().GetLink());
  if (CElement* next = item ? FindFocusableBeside(*item, direction) : nullptr) return GetFocusManager().SetFocus(next);
  GetElement().SendEventUp(direction == Direction::Back ? UiEvent::Up : UiEvent::Down);
}

void CScrollContainer::OnEvent(UiEvent event) {
  if (event == UiEvent::FocusOut) return;
  if (event == UiEvent::FocusIn) {
    if (const CElement* item = FindChildHolding(items_.GetElement(), MostRecentlyFocusedElement())) {
      scroller_.ScrollChildAnimated(*item, ScaleAlong(Style().metrics.listSpacing), GetDirection());
    }
    return PassFocusUp();
  }
  const std::optional<KeyAction> key = KeyOfEvent(event);
  const bool sideways = event == UiEvent::Left || event == UiEvent::Right;
  if (key && event != UiEvent::Tab && sideways != IsColumn()) {
    OnKey(*key);
  } else {
    GetElement().SendEventUp(event);
  }
}

}  // namespace ui
