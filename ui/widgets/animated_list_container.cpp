#include "ui/widgets/animated_list_container.h"

#include "ui/application.h"
#include "ui/focus_manager.h"
#include "ui/screen_scale.h"
#include "ui/widgets/focus_search.h"

namespace ui {
namespace {

constexpr uint32_t kSlideMs = 700;
constexpr int kCornerSize = 20;

}  // namespace

CAnimatedListContainer::CAnimatedListContainer(CElement& parent)
    : CWidget(parent),
      items_(GetContent().AddChild()),
      layout_(items_.SetLayout<LinearLayout>(ListDirection::Row)),
      slide_(*this, {.durationMs = kSlideMs,
                     .easing = EaseInCubic,
                     .onStep = [this](double value) { OnSlideStep(value); },
                     .onFinish = [this] { OnSlideFinished(); }}) {
  items_.SetVisible(false);
}

void CAnimatedListContainer::OnAttributesApplied() {
  const ContainerMetrics& metrics = Style().metrics;
  const auto scale = metrics.direction == ListDirection::Column ? ScaleY : ScaleX;
  layout_.SetOrientation(metrics.direction.value_or(ListDirection::Row));
  layout_.SetStart(scale(metrics.listStart));
  layout_.SetSpacing(scale(metrics.listSpacing));
  items_.Relayout();

  // Nothing of a closed panel is seen, so its background goes with the items.
  GetElement().SetBackgroundColor(kTransparent);
  items_.SetBackgroundColor(Style().background.normal);
  ShowPicture(items_, Style().picture.normal);
}

void CAnimatedListContainer::OnPointerEnter(const PointerEvent&) {
  const Point pointer = GetApplication().GetPointerPosition() - GetElement().GetAbsolutePosition();
  const bool inCorner = pointer.x >= GetElement().GetWidth() - kCornerSize && pointer.y <= kCornerSize;
  if (inCorner && !open_ && !slide_.IsRunning()) StartSlide(true);
}

void CAnimatedListContainer::CloseIfLeft() {
  const bool toTheLeft = GetApplication().GetPointerPosition().x < GetElement().GetAbsoluteX();
  if (toTheLeft && open_ && !slide_.IsRunning()) StartSlide(false);
}

void CAnimatedListContainer::StartSlide(bool open) {
  open_ = open;
  for (CElement& item : items_.Children()) {
    if (item.IsInteractive()) GetFocusManager().AddFocusable(item, open && item.IsFocusable());
  }
  OnSlideStep(0);
  items_.SetVisible(true);
  slide_.Start();
}

void CAnimatedListContainer::OnSlideStep(double value) {
  items_.SetX(Interpolate(items_.GetWidth(), 0, open_ ? value : 1 - value));
}

void CAnimatedListContainer::OnSlideFinished() {
  items_.SetVisible(open_);
  if (!open_) GetFocusManager().EnsureFocus();
}

bool CAnimatedListContainer::OnKey(KeyAction action) {
  if (action != KeyAction::Up && action != KeyAction::Down) return false;
  const CElement* item = FindChildHolding(items_, GetElement().GetLink());
  CElement* next = item ? FindFocusableBeside(*item, DirectionOf(action)) : nullptr;
  GetFocusManager().SetFocus(next);
  return next != nullptr;
}

void CAnimatedListContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::Up:
    case UiEvent::Down:
      OnKey(*KeyOfEvent(event));
      return;
    case UiEvent::FocusIn:
      // A page lists the items for the focus whether they are seen or not, and the focus must never be out of sight.
      if (!open_) StartSlide(true);
      return PassFocusUp();
    case UiEvent::PointerLeave:
      CloseIfLeft();
      [[fallthrough]];
    default:
      GetElement().SendEventUp(event);
  }
}

}  // namespace ui
