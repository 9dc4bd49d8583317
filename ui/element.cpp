// The element's place in the tree, and its looks.
#include "ui/element.h"

#include "ui/control.h"
#include "ui/element_painter.h"
#include "ui/imaging/image_cache.h"
#include "ui/redraw_manager.h"
#include "ui/timer.h"

namespace ui {

CElement::CElement() = default;

CElement::~CElement() {
  RevokeWeakRefs();
  timer_.reset();
  // The control goes first: it may hold references to its layout and to the elements below.
  owner_.reset();
  layout_.reset();
  while (CElement* child = lastChild_) {
    Unlink(*child);
    child->parent_ = nullptr;
    child->reference_ = nullptr;
    child->Release();
  }
}

CElement& CElement::AppendChild() {
  auto* child = new CElement;
  child->AddRef();
  child->parent_ = this;
  child->foreground_ = foreground_;
  child->reference_ = childOrigin_;
  LinkLast(*child);
  return *child;
}

CElement& CElement::AddChild() {
  CElement& child = AppendChild();
  NotifyChildAdded(child);
  return child;
}

void CElement::LinkLast(CElement& child) {
  child.previousSibling_ = lastChild_;
  (lastChild_ ? lastChild_->nextSibling_ : firstChild_) = &child;
  lastChild_ = &child;
}

void CElement::Unlink(CElement& child) {
  (child.previousSibling_ ? child.previousSibling_->nextSibling_ : firstChild_) = child.nextSibling_;
  (child.nextSibling_ ? child.nextSibling_->previousSibling_ : lastChild_) = child.previousSibling_;
  child.previousSibling_ = nullptr;
  child.nextSibling_ = nullptr;
}

void CElement::RemoveChild(CElement& child) {
  if (child.parent_ != this) return;
  const Ref<CElement> self(this);
  const Ref<CElement> removed(&child);
  child.MarkDirty();
  if (childOrigin_ == &child) childOrigin_ = nullptr;
  for (CElement* sibling = firstChild_; sibling && child.isOrigin_; sibling = sibling->nextSibling_) {
    if (sibling->reference_ == &child) sibling->IgnoreParentOrigin();
  }
  Unlink(child);
  child.parent_ = nullptr;
  child.reference_ = nullptr;
  child.Release();
  // The child may live on for a while in someone's hands, but the focus must not be led back to it.
  if (link_ == &child) link_ = nullptr;
  if (!layout_) return;

  std::erase(layout_->items_, &child);
  layout_->ChildRemoved(*this, child);
  OnChildChanged(true);
}

void CElement::RemoveAllChildren() {
  const LayoutBatch batch;
  while (lastChild_) RemoveChild(*lastChild_);
}

void CElement::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(*this);
}

void CElement::BringToFront() {
  if (nextSibling_) {
    parent_->Unlink(*this);
    parent_->LinkLast(*this);
    MarkDirty();
  }
  NotifyObservers(Change::BroughtToFront);
}

void CElement::SendToBack() {
  if (!previousSibling_) return;
  parent_->Unlink(*this);
  nextSibling_ = parent_->firstChild_;
  nextSibling_->previousSibling_ = this;
  parent_->firstChild_ = this;
  MarkDirty();
}

void CElement::ReorderChildren(const std::vector<CElement*>& children) {
  // Whatever already stands in order at the end is left alone, so that restoring an order repaints only what moves.
  CElement* following = nullptr;
  for (auto wanted = children.rbegin(); wanted != children.rend(); ++wanted) {
    CElement& child = **wanted;
    if (child.parent_ != this) continue;
    CElement* occupant = following ? following->previousSibling_ : lastChild_;
    if (occupant != &child) {
      Unlink(child);
      child.previousSibling_ = occupant;
      child.nextSibling_ = following;
      occupant->nextSibling_ = &child;
      (following ? following->previousSibling_ : lastChild_) = &child;
      child.MarkDirty();
    }
    following = &child;
  }
}

bool CElement::IsDescendantOf(const CElement& ancestor) const {
  for (const CElement* element = parent_; element; element = element->parent_) {
    if (element == &ancestor) return true;
  }
  return false;
}

CControl* CElement::FindAncestorOwner() const {
  for (const CElement* element = parent_; element; element = element->parent_) {
    if (element->owner_) return element->owner_.get();
  }
  return nullptr;
}

CElement* CElement::FindById(int id) {
  if (id_ == id) return this;
  for (CElement& child : Children()) {
    if (CElement* found = child.FindById(id)) return found;
  }
  return nullptr;
}

void CElement::AddObserver(CChangeNotifier& observer, Change mask) {
  std::erase_if(observers_, [](const Observer& entry) { return !entry.notifier; });
  observers_.push_back({&observer, mask});
}

void CElement::RemoveObserver(CChangeNotifier& observer) {
  std::erase_if(observers_, [&](const Observer& entry) { return entry.notifier == &observer; });
}

void CElement::NotifyObservers(Change change) {
  for (const Observer& observer : observers_) {
    if (Intersects(observer.mask, change) && observer.notifier) observer.notifier->MarkChanged();
  }
}

void CElement::SetVisible(bool visible) {
  if (visible_ == visible) return;
  const Ref<CElement> self(this);
  MarkDirty();
  visible_ = visible;
  if (!visible) ElementPainter::DropCaches(*this);
  MarkDirty();

  NotifyObservers(Change::Content);
  if (layout_) RequestRelayout();
  if (parent_) parent_->OnChildChanged(true);
}

bool CElement::IsShown() const {
  if (!visible_) return false;
  return parent_ ? parent_->IsShown() : this == GetRedrawManager().GetDesktop();
}

uint8_t CElement::GetEffectiveAlpha() const {
  unsigned alpha = alpha_;
  for (const CElement* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    alpha = alpha * ancestor->alpha_ / kOpaque;
  }
  return alpha;
}

void CElement::SetAlpha(uint8_t alpha) {
  if (alpha_ == alpha) return;
  alpha_ = alpha;
  MarkDirty();
}

void CElement::SetImageByResource(const ImageSource& source) { SetImage(GetImageByResource(source)); }

void CElement::SetBlurBackground(bool on) {
  if (blurBackground_ == on) return;
  blurBackground_ = on;
  std::vector<WeakRef<CElement>>& blurElements = GetRedrawManager().blurElements_;
  std::erase(blurElements, this);
  if (on) blurElements.push_back(this);
}

void CElement::SetColorMatrix(const ColorMatrix* matrix) {
  if (matrix ? colorMatrix_ && *colorMatrix_ == *matrix : !colorMatrix_) return;
  colorMatrix_ = matrix ? std::make_unique<ColorMatrix>(*matrix) : nullptr;
  Redraw();
}

void CElement::Redraw() {
  ElementPainter::MarkStale(*this);
  NotifyObservers(Change::Content);
}

void CElement::MarkDirty() { ElementPainter::MarkTreeDirty(*this); }

}  // namespace ui
