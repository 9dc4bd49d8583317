// The element as a target of input: hit tests, focus searches and the way of events to its owner.
#include "ui/control.h"
#include "ui/element.h"
#include "ui/timer.h"

namespace ui {
namespace {

using Step = CElement* (CElement::*)() const;

CElement* FindFocusable(CElement* start, Step sibling, Step child) {
  for (CElement* element = start; element; element = (element->*sibling)()) {
    if (!element->IsVisible()) continue;
    if (element->GetOwner() && element->IsInteractive() && element->IsFocusable()) return element;
    // A link that does not lead downwards would send the search round in circles.
    CElement* link = element->GetLink();
    if (link && link->IsDescendantOf(*element)) {
      if (CElement* found = FindFocusable(link, sibling, child)) return found;
    }
    if (CElement* found = FindFocusable((element->*child)(), sibling, child)) return found;
  }
  return nullptr;
}

}  // namespace

CElement* CElement::HitTest(Point screenPoint) {
  return HitTestFrom(parent_ ? screenPoint - parent_->GetAbsolutePosition() : screenPoint);
}

CElement* CElement::HitTestFrom(Point pointInParent) {
  if (!visible_) return nullptr;
  const Point point = pointInParent - OffsetInParent();
  const bool inside = Rect::Of(size_).Contains(point);
  if (inside || !clipChildren_) {
    for (CElement* child = lastChild_; child; child = child->previousSibling_) {
      CElement* hit = child->HitTestFrom(point);
      if (hit && hit->acceptsPointer_) return hit;
    }
  }
  return inside ? this : nullptr;
}

CElement* CElement::FindNextFocusable(CElement* start) {
  return FindFocusable(start, &CElement::GetNextSibling, &CElement::GetFirstChild);
}

CElement* CElement::FindPreviousFocusable(CElement* start) {
  return FindFocusable(start, &CElement::GetPreviousSibling, &CElement::GetLastChild);
}

void CElement::MarkChainEnd() {
  if (!chainMarking_) return;
  CElement* end = link_.get();
  while (end && end->link_ && end->link_->IsDescendantOf(*end)) end = end->link_.get();

  const Ref<CElement> marked(end);
  const Ref<CElement> unmarked(std::exchange(markedElement_, end).get());
  const auto mark = [](const Ref<CElement>& element, bool on) {
    if (!element) return;
    element->marked_ = on;
    if (element->owner_) element->owner_->SyncMarkedFlag();
  };
  if (unmarked != marked) mark(unmarked, false);
  mark(marked, true);
}

void CElement::Bubble(void (CControl::*handler)(const PointerEvent&), const PointerEvent& event) {
  const Ref<CElement> self(this);
  if (owner_) {
    (*owner_.*handler)(event);
  } else if (parent_) {
    parent_->Bubble(handler, event);
  }
}

void CElement::OnPointerDown(const PointerEvent& event) { Bubble(&CControl::OnPointerDown, event); }

void CElement::OnPointerUp(const PointerEvent& event) { Bubble(&CControl::OnPointerUp, event); }

void CElement::OnPointerUpOutside(const PointerEvent& event) { Bubble(&CControl::OnPointerUpOutside, event); }

void CElement::OnPointerEnter(const PointerEvent& event) { Bubble(&CControl::OnPointerEnter, event); }

void CElement::OnPointerLeave(const PointerEvent& event) { Bubble(&CControl::OnPointerLeave, event); }

void CElement::OnClick(const PointerEvent& event) {
  if (owner_) Bubble(&CControl::OnClick, event);
}

void CElement::OnAuxiliaryPointer(const PointerEvent& event) {
  if (owner_) Bubble(&CControl::OnAuxiliaryPointer, event);
}

void CElement::OnDragMove(const PointerEvent& event) {
  if (owner_) Bubble(&CControl::OnDragMove, event);
}

void CElement::OnRightDown(const PointerEvent& event) {
  if (owner_) Bubble(&CControl::OnRightDown, event);
}

void CElement::OnRightUp(const PointerEvent& event) {
  if (owner_) Bubble(&CControl::OnRightUp, event);
}

bool CElement::OnKey(KeyAction action) {
  const Ref<CElement> self(this);
  return owner_ && owner_->OnKey(action);
}

void CElement::OnFocusIn() {
  const Ref<CElement> self(this);
  if (owner_) owner_->OnFocusIn();
}

void CElement::OnFocusOut() {
  const Ref<CElement> self(this);
  if (owner_) owner_->OnFocusOut();
}

void CElement::OnTimer() {
  const Ref<CElement> self(this);
  if (owner_) owner_->OnTimer();
}

void CElement::OnEvent(UiEvent event) {
  const Ref<CElement> self(this);
  if (owner_) owner_->OnEvent(event);
}

void CElement::SendEventUp(UiEvent event) {
  if (CControl* control = FindAncestorOwner()) control->GetElement().OnEvent(event);
}

void CElement::BroadcastEvent(UiEvent event) {
  const Ref<CElement> self(this);
  OnEvent(event);
  // The handlers may reorder or remove children.
  std::vector<Ref<CElement>> children;
  for (CElement& child : Children()) children.push_back(&child);
  for (const Ref<CElement>& child : children) {
    if (child->parent_ == this) child->BroadcastEvent(event);
  }
}

void CElement::StartTimer(uint32_t periodMs) {
  if (!timer_) timer_ = std::make_unique<CTimer>();
  timer_->Start(periodMs, [this] { OnTimer(); });
}

void CElement::StopTimer() { timer_.reset(); }

}  // namespace ui
