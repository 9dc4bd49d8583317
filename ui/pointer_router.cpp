#include "ui/pointer_router.h"

#include <cstdlib>

#include "uefi/module_state.h"
#include "ui/focus_manager.h"

namespace ui {
namespace {

// How far from the press, on each axis, a release still makes a click.
constexpr int kClickTolerance = 20;

PointerEvent EventFor(const CElement& receiver, Point position, CElement* target) {
  const Point local = position - receiver.GetAbsolutePosition();
  return {local.x, local.y, target};
}

bool IsNear(Point a, Point b) {
  return std::abs(a.x - b.x) <= kClickTolerance && std::abs(a.y - b.y) <= kClickTolerance;
}

}  // namespace

// Any handler may take elements out of the tree. Those still needed afterwards are held weakly and looked at again;
// the one under the pointer is held for the length of the call, because the events point at it.

void CPointerRouter::OnPointerMove(Point position) {
  CancelClick();
  if (!IsEnabled()) return;
  const Ref<CElement> hit(root_->HitTest(position));
  if (hovered_ && hovered_ != hit.get()) {
    CElement& left = *std::exchange(hovered_, nullptr);
    left.OnPointerLeave(EventFor(left, position, &left));
  }
  if (const Ref<CElement> captured(GetCaptured()); captured) {
    captured->OnDragMove(EventFor(*captured, position, hit.get()));
  } else if (hit && hit->IsShown()) {
    hovered_ = hit.get();
    hit->OnPointerEnter(EventFor(*hit, position, hit.get()));
  }
}

void CPointerRouter::OnLeftDown(Point position) {
  CElement* hit = IsEnabled() ? root_->HitTest(position) : nullptr;
  if (!hit) return;
  captured_ = hit;
  pressPosition_ = position;
  hit->OnPointerDown(EventFor(*hit, position, hit));
}

void CPointerRouter::OnLeftUp(Point position) {
  const std::optional<Point> pressPosition = std::exchange(pressPosition_, std::nullopt);
  const WeakRef<CElement> pressed = std::exchange(captured_, nullptr);
  if (!IsEnabled() || !pressed) return;
  const Ref<CElement> hit(root_->HitTest(position));
  const auto isPresent = [&] {
    return pressed && root_ && (pressed == root_.get() || pressed->IsDescendantOf(*root_));
  };

  CFocusManager& focus = GetFocusManager();
  if (CElement* focused = focus.GetFocus(); focused && pressed != focused) {
    focused->OnPointerUpOutside(EventFor(hit ? *hit : *focused, position, hit.get()));
  }
  if (isPresent()) pressed->OnPointerUp(EventFor(*pressed, position, hit.get()));

  if (!pressPosition || !IsNear(*pressPosition, position)) return;
  if (isPresent() && pressed != focus.GetFocus()) focus.SetFocus(pressed.get());
  if (isPresent()) pressed->OnClick(EventFor(*pressed, position, hit.get()));
}

void CPointerRouter::OnRightDown(Point position) {
  CElement* hit = IsEnabled() ? root_->HitTest(position) : nullptr;
  if (!hit) return;
  rightCaptured_ = hit;
  hit->OnRightDown(EventFor(*hit, position, hit));
}

// The release ends the capture: held on to the next left release, it would turn every move after a right click into a
// drag of the element.
void CPointerRouter::OnRightUp(Point position) {
  rightCaptured_ = nullptr;
  CElement* hit = IsEnabled() ? root_->HitTest(position) : nullptr;
  if (hit) hit->OnRightUp(EventFor(*hit, position, hit));
}

void CPointerRouter::OnAuxiliaryEvent(Point position) {
  CElement* hit = IsEnabled() ? root_->HitTest(position) : nullptr;
  if (hit) hit->OnAuxiliaryPointer(EventFor(*hit, position, hit));
}

CPointerRouter& GetPointerRouter() { return ModuleState<CPointerRouter>(); }

}  // namespace ui
