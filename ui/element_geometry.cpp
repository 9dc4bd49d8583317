// The element's position and size, and the alignment, fitting and layout that follow from a change of them.
#include "uefi/scope.h"
#include "ui/control.h"
#include "ui/element.h"
#include "ui/screen_scale.h"

namespace ui {
namespace {

// A new width may rewrap a child and so call for a new height. Beyond that, a child that takes its size from its parent
// is only chasing it.
constexpr uint8_t kMostNestedFits = 2;

int Aligned(Alignment alignment, int position, int margin, int room) {
  switch (alignment) {
    case Alignment::Start:
      return margin;
    case Alignment::Center:
      return room / 2;
    case Alignment::End:
      return room - margin;
    case Alignment::None:
      break;
  }
  return position;
}

// How far the span from `start` to `end` must move to lie inside the limits; its start has priority.
int ShiftInto(int start, int end, int min, int max) {
  if (start < min) return min - start;
  return end > max ? max - end : 0;
}

}  // namespace

void CElement::SetPosition(Point position) {
  if (position_ == position) return;
  const Ref<CElement> self(this);
  MarkMoving();
  const Point old = std::exchange(position_, position);
  MarkMoving();

  if (old.x != position.x) {
    NotifyObservers(Change::X);
    if (owner_) owner_->OnXChanged();
  }
  if (old.y != position.y) {
    NotifyObservers(Change::Y);
    if (owner_) owner_->OnYChanged();
  }
  if (parent_) parent_->OnChildChanged(!layoutExcluded_);
}

void CElement::SetSize(Size size) {
  if (size_ == size) return;
  const Ref<CElement> self(this);
  MarkDirty();
  const Size old = std::exchange(size_, size);
  rendering_.cache = nullptr;
  rendering_.composed = nullptr;
  MarkDirty();
  Redraw();

  if (layout_) RequestRelayout();
  UpdateAlignment();
  for (Ref<CElement> child = firstChild_; child; child = child->nextSibling_) child->UpdateAlignment();
  if (old.width != size.width) {
    NotifyObservers(Change::Width);
    if (owner_) owner_->OnWidthChanged();
  }
  if (old.height != size.height) {
    NotifyObservers(Change::Height);
    if (owner_) owner_->OnHeightChanged();
  }
  if (parent_) parent_->OnChildChanged(true);
  if (keepInsideClip_) KeepInsideClipAncestor();
}

// The siblings that are placed relative to this element move with it.
void CElement::MarkMoving() {
  MarkDirty();
  if (!isOrigin_ || !parent_) return;
  for (CElement& sibling : parent_->Children()) {
    if (sibling.reference_ == this) sibling.MarkMoving();
  }
}

Point CElement::GetAbsolutePosition() const {
  return parent_ ? parent_->GetAbsolutePosition() + OffsetInParent() : position_;
}

bool CElement::IsOnScreen() const { return GetBounds().Overlaps(Rect::Of(GetScreenSize())); }

void CElement::SetChildOrigin(CElement* origin) {
  childOrigin_ = origin && origin->parent_ == this ? origin : nullptr;
  if (childOrigin_) childOrigin_->isOrigin_ = true;
}

void CElement::IgnoreParentOrigin() {
  MarkMoving();
  reference_ = nullptr;
  MarkMoving();
}

void CElement::SetHorizontalAlign(Alignment alignment) {
  horizontalAlignment_ = alignment;
  UpdateAlignment();
}

void CElement::SetVerticalAlign(Alignment alignment) {
  verticalAlignment_ = alignment;
  UpdateAlignment();
}

void CElement::SetMarginX(int margin) {
  margin_.x = margin;
  UpdateAlignment();
}

void CElement::SetMarginY(int margin) {
  margin_.y = margin;
  UpdateAlignment();
}

void CElement::UpdateAlignment() {
  if (!parent_) return;
  SetPosition({Aligned(horizontalAlignment_, position_.x, margin_.x, parent_->size_.width - size_.width),
               Aligned(verticalAlignment_, position_.y, margin_.y, parent_->size_.height - size_.height)});
}

void CElement::FitToChildren() {
  fitDue_ = false;
  if ((!autoSize_ && !autoWidth_ && !autoHeight_) || fitDepth_ == kMostNestedFits) return;
  const Ref<CElement> self(this);
  const ScopedValue fitting(fitDepth_, fitDepth_ + 1);
  Size extent;
  for (const CElement& child : Children()) {
    if (!child.visible_) continue;
    extent.width = std::max(extent.width, child.position_.x + child.size_.width);
    extent.height = std::max(extent.height, child.position_.y + child.size_.height);
  }
  const bool fitsWidth = (autoSize_ || autoWidth_) && extent.width != size_.width;
  SetSize(
      {fitsWidth ? extent.width + extraWidth_ : size_.width, autoSize_ || autoHeight_ ? extent.height : size_.height});
}

void CElement::KeepInsideClipAncestor() {
  const CElement* clipper = parent_;
  while (clipper && !clipper->clipChildren_) clipper = clipper->parent_;
  const Rect room = clipper ? clipper->GetBounds() : Rect::Of(GetScreenSize());
  const Rect bounds = GetBounds();
  SetPosition(position_ + Point{ShiftInto(bounds.left, bounds.right, room.left, room.right),
                                ShiftInto(bounds.top, bounds.bottom, room.top, room.bottom)});
}

void CElement::AdoptLayout(std::unique_ptr<CLayout> layout) {
  layout_ = std::move(layout);
  for (CElement& child : Children()) layout_->items_.push_back(&child);
}

void CElement::NotifyChildAdded(CElement& child) {
  if (!layout_) return;
  layout_->items_.push_back(&child);
  layout_->ChildAdded(*this, child);
  RequestRelayout();
}

void CElement::OnChildChanged(bool relayout) {
  const Ref<CElement> self(this);
  fitDue_ = true;
  if (layingOut_ || layoutDeferred_) return;
  if (relayout) {
    RequestRelayout();
  } else {
    FitToChildren();
  }
}

void CElement::RequestRelayout() {
  if (layingOut_ || layoutDeferred_) return;
  if (layout_ && LayoutBatch::Defer(*this)) return;
  Relayout();
}

void CElement::Relayout() {
  if (layingOut_) return;
  const Ref<CElement> self(this);
  layoutDeferred_ = false;
  if (layout_) {
    const ScopedValue layingOut(layingOut_, true);
    layout_->Apply(*this);
  }
  if (fitDue_) FitToChildren();
  NotifyObservers(Change::LaidOut);
}

}  // namespace ui
