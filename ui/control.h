// A control is the behaviour behind an element: it draws it and answers its events. Make one with
// `parent.Add<CButton>(...)`; it belongs to its element and dies with it.
#pragma once

#include "ui/element.h"
#include "ui/events.h"
#include "ui/ref.h"

namespace ui {

class Canvas;

// Marks the controls of one class, by its address: `static constexpr ClassNameTag kClassTag{u"CPageContainer"};`
struct ClassNameTag {
  const char16_t* name;
};

class CControl : public Watchable {
 public:
  // Makes the control's element as the last child of `parent`.
  explicit CControl(CElement& parent);
  virtual ~CControl() = default;

  CElement& GetElement() const { return element_; }

  // Holds the control across a call that may take it out of the tree. The toolkit does so around every event.
  [[nodiscard]] Ref<CElement> KeepAlive() const { return &element_; }

  // Draws in the element's own coordinates, over its background and picture, and must not change the tree. The
  // result is cached: call GetElement().Redraw() when what is drawn changes.
  virtual void Draw(Canvas&) {}

  // These bubble: the default hands the event to the parent element.
  virtual void OnPointerDown(const PointerEvent& event);
  virtual void OnPointerUp(const PointerEvent& event);
  // The control has the focus and the button was released after a press on something else.
  virtual void OnPointerUpOutside(const PointerEvent& event);
  virtual void OnClick(const PointerEvent& event);
  virtual void OnAuxiliaryPointer(const PointerEvent& event);
  // Sent on every move over the element, not only on arrival.
  virtual void OnPointerEnter(const PointerEvent& event);
  virtual void OnPointerLeave(const PointerEvent& event);

  // The pointer moved while the button that was pressed on this control is held.
  virtual void OnDragMove(const PointerEvent&) {}
  // The right button, pressed and released over the control. They do not bubble, and no control answers them: the
  // press only sends the moves that follow, until the release, to this control as drags.
  virtual void OnRightDown(const PointerEvent&) {}
  virtual void OnRightUp(const PointerEvent&) {}

  // Returns false to have the key offered to the ancestors.
  virtual bool OnKey(KeyAction) { return false; }
  virtual void OnFocusIn() {}
  virtual void OnFocusOut() {}

  // Called only when the value really changed.
  virtual void OnXChanged() {}
  virtual void OnYChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}

  virtual void OnTimer() {}
  virtual void OnEvent(UiEvent) {}
  // The element's IsMarked() changed.
  virtual void SyncMarkedFlag() {}

  bool HasClassTag(const ClassNameTag& tag) const { return classTag_ == &tag; }
  const ClassNameTag* GetClassTag() const { return classTag_; }

  // This control as a T when it carries T::kClassTag, else null.
  template <typename T>
  T* As() {
    return HasClassTag(T::kClassTag) ? static_cast<T*>(this) : nullptr;
  }

 protected:
  void SetClassTag(const ClassNameTag& tag) { classTag_ = &tag; }

 private:
  friend class CElement;

  CElement& element_;
  const ClassNameTag* classTag_ = nullptr;
};

// The element's owner as a T; null without an element, without an owner or with another class tag.
template <typename T>
T* OwnerAs(const CElement* element) {
  CControl* owner = element ? element->GetOwner() : nullptr;
  return owner ? owner->As<T>() : nullptr;
}

}  // namespace ui
