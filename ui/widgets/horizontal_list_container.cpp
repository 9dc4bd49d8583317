#include "ui/widgets/horizontal_list_container.h"

#include "ui/focus_manager.h"
#include "ui/screen_scale.h"

namespace ui {

CHorizontalListContainer::CHorizontalListContainer(CElement& parent)
    : CWidget(parent),
      scroller_(GetContent().Add<CScrollHelper>(Axes::Horizontal)),
      items_(scroller_.GetScrollContent()),
      layout_(items_.SetLayout<LinearLayout>(ListDirection::Row, [this](int extent) { items_.SetWidth(extent); })) {
  SetClassTag(kClassTag);
}

void CHorizontalListContainer::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::ActivateTabs) activateTabs_ = record.value.AsBool();
  if (record.id == Attribute::NoWrap) noWrap_ = record.value.AsBool();
  CWidget::ApplyAttribute(record);
}

void CHorizontalListContainer::OnAttributesApplied() {
  layout_.SetStart(ScaleX(Style().metrics.listStart));
  layout_.SetSpacing(ScaleX(Style().metrics.listSpacing));
  items_.Relayout();
}

void CHorizontalListContainer::Arrange() {
  scroller_.GetElement().SetSize(GetContent().GetSize());
  items_.SetHeight(GetContent().GetHeight());
}

bool CHorizontalListContainer::OnKey(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up:
    case KeyAction::Right:
    case KeyAction::Down:
      return FocusNeighbor(DirectionOf(action));
    case KeyAction::Home:
      return ShowAndFocus(GetFocusManager().FindFocusTarget(FocusTarget::FirstEnabled));
    case KeyAction::End:
      return ShowAndFocus(GetFocusManager().FindFocusTarget(FocusTarget::LastEnabled));
    default:
      return false;
  }
}

void CHorizontalListContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::Left:
      FocusNeighbor(Direction::Back);
      break;
    case UiEvent::Right:
      FocusNeighbor(Direction::Forward);
      break;
    case UiEvent::FocusIn:
      PassFocusUp();
      break;
    default:
      GetElement().SendEventUp(event);
  }
}

bool CHorizontalListContainer::FocusNeighbor(Direction direction) {
  const CElement* current = FindChildHolding(items_, GetElement().GetLink());
  Ref<CElement> next = current ? FindFocusableBeside(*current, direction) : nullptr;
  if (!next && (!noWrap_ || !current)) next = FindFocusableWithin(items_, direction);
  if (!next) {
    if (direction == Direction::Back) GetElement().SendEventUp(UiEvent::Left);
    return false;
  }

  const Ref<CElement> alive = KeepAlive();
  ShowAndFocus(next.get());
  if (activateTabs_) next->OnKey(KeyAction::Enter);
  return true;
}

bool CHorizontalListContainer::ShowAndFocus(CElement* element) {
  if (FindChildHolding(items_, element)) {
    scroller_.ScrollChildAnimated(*element, ScaleX(Style().metrics.listSpacing), ListDirection::Row);
  }
  GetFocusManager().SetFocus(element);
  return element != nullptr;
}

}  // namespace ui
