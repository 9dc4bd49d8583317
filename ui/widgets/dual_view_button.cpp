#include "ui/widgets/dual_view_button.h"

#include "resources/pictures/pictures.h"

namespace ui {
namespace {

constexpr uint8_t kDisabledAlpha = 0x60;

}  // namespace

CDualViewButton::CDualViewButton(CElement& parent)
    : CWidget(parent), base_(GetContent().AddChild()), overlay_(GetContent().AddChild()) {
  Style().picture = {.normal = Picture::TickBox,
                     .focused = Picture::TickBoxLit,
                     .hover = Picture::TickedBox,
                     .hoverFocused = Picture::TickedBoxLit};
}

void CDualViewButton::SetOn(bool on) {
  on_ = on;
  UpdateVisualState();
}

void CDualViewButton::OnValueChanged() {
  if (const auto* number = std::get_if<uint64_t>(&GetValue())) SetOn(*number != 0);
}

void CDualViewButton::Arrange() {
  base_.SetSize(GetContent().GetSize());
  overlay_.SetSize(GetContent().GetSize());
}

void CDualViewButton::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const PerState<OptionalPicture>& picture = Style().picture;
  const bool disabled = GetVisualState() == VisualState::Disabled;
  const bool hovered = IsHovered() && !disabled;
  const bool focused = IsFocused() && !disabled;
  const OptionalPicture& on = hovered ? picture.hoverFocused : picture.hover;
  const OptionalPicture& off = hovered || focused ? picture.focused : picture.normal;
  ShowPicture(base_, on_ ? on : off);
  ShowPicture(overlay_, on_ && focused && !hovered ? picture.focused : std::nullopt);
  base_.SetAlpha(disabled ? kDisabledAlpha : kOpaque);
}

void CDualViewButton::Activate() {
  if (IsEnabled() && IsLive()) Report(ItemEvent::Activated);
}

bool CDualViewButton::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidget::OnKey(action);
  Activate();
  return true;
}

}  // namespace ui
