#include "ui/widgets/auto_layout_container.h"

#include "ui/focus_manager.h"
#include "ui/screen_scale.h"

namespace ui {
namespace {

std::optional<FocusTarget> TargetOf(KeyAction action) {
  switch (action) {
    case KeyAction::Left:
    case KeyAction::Up:
      return FocusTarget::Previous;
    case KeyAction::Right:
    case KeyAction::Down:
      return FocusTarget::Next;
    case KeyAction::Home:
      return FocusTarget::FirstEnabled;
    case KeyAction::End:
      return FocusTarget::LastEnabled;
    default:
      return std::nullopt;
  }
}

}  // namespace

void CAutoLayoutContainer::OnAttributesApplied() {
  const ContainerMetrics& metrics = Style().metrics;
  tiles_.Configure({.arrangement = Arrangement::Tiles,
                    .margin = {ScaleX(metrics.margin.x), ScaleY(metrics.margin.y)},
                    .spacing = {ScaleX(metrics.spacing.x), ScaleY(metrics.spacing.y)}});
}

bool CAutoLayoutContainer::OnKey(KeyAction action) {
  const std::optional<FocusTarget> target = TargetOf(action);
  CElement* next = target ? GetFocusManager().FindFocusTarget(*target) : nullptr;
  GetFocusManager().SetFocus(next);
  return next != nullptr;
}

void CAutoLayoutContainer::OnEvent(UiEvent event) {
  if (event == UiEvent::FocusIn) return PassFocusUp();
  const std::optional<KeyAction> key = KeyOfEvent(event);
  if (!key || !OnKey(*key)) GetElement().SendEventUp(event);
}

}  // namespace ui
