// The node of the visual tree: geometry, looks, children in paint order, and optionally a control that gives it
// behaviour. A parent owns its children. Every setter repaints what it affects, and does nothing at all (no hook, no
// observer, no layout) when the value is the one already held.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/change_notifier.h"
#include "ui/events.h"
#include "ui/geometry.h"
#include "ui/imaging/image.h"
#include "ui/layout.h"
#include "ui/ref.h"

namespace ui {

class CControl;
class CTimer;

// Four rows (red, green, blue, alpha) of four factors and an offset, on components from 0 to 1.
using ColorMatrix = std::array<float, 20>;

enum class BlurStyle : uint8_t { Normal, Solid, Outer, Inner };

class CElement final : public RefCounted, public Watchable {
 public:
  class ChildRange;

  CElement();
  ~CElement() override;

  // The tree

  // Appends a plain element.
  CElement& AddChild();
  // Appends a control, constructed as T(*this, args...). The layout learns of it once it is complete.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    T* control = new T(*this, std::forward<Args>(args)...);
    NotifyChildAdded(control->GetElement());
    return *control;
  }
  // Destroys the child, with its subtree and controls, as soon as no Ref holds it.
  void RemoveChild(CElement& child);
  void RemoveAllChildren();
  void RemoveFromParent();

  void BringToFront();
  void SendToBack();
  // Makes `children`, each named once, the last ones, in that order. Tells no observer and runs no layout.
  void ReorderChildren(const std::vector<CElement*>& children);

  CElement* GetParent() const { return parent_; }
  CElement* GetFirstChild() const { return firstChild_; }
  CElement* GetLastChild() const { return lastChild_; }
  CElement* GetNextSibling() const { return nextSibling_; }
  CElement* GetPreviousSibling() const { return previousSibling_; }
  // For `for (CElement& child : element.Children())`; the loop must not remove or reorder them.
  ChildRange Children() const;
  bool IsDescendantOf(const CElement& ancestor) const;

  CControl* GetOwner() const { return owner_.get(); }
  // The owner of the nearest ancestor that has one.
  CControl* FindAncestorOwner() const;

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  CElement* FindById(int id);

  // Geometry

  int GetX() const { return position_.x; }
  int GetY() const { return position_.y; }
  int GetWidth() const { return size_.width; }
  int GetHeight() const { return size_.height; }
  Point GetPosition() const { return position_; }
  Size GetSize() const { return size_; }
  void SetX(int x) { SetPosition({x, position_.y}); }
  void SetY(int y) { SetPosition({position_.x, y}); }
  void SetWidth(int width) { SetSize({width, size_.height}); }
  void SetHeight(int height) { SetSize({size_.width, height}); }
  void SetPosition(Point position);
  void SetSize(Size size);

  Point GetAbsolutePosition() const;
  int GetAbsoluteX() const { return GetAbsolutePosition().x; }
  int GetAbsoluteY() const { return GetAbsolutePosition().y; }
  // On the screen.
  Rect GetBounds() const { return Rect::At(GetAbsolutePosition(), size_); }
  bool Contains(Point screenPoint) const { return GetBounds().Contains(screenPoint); }
  bool IsOnScreen() const;

  // Children added from now on are placed relative to `origin`, an earlier child, unless they ignore it.
  void SetChildOrigin(CElement* origin);
  void IgnoreParentOrigin();

  // Alignment within the parent; Start and End keep the margin from that edge.
  void SetHorizontalAlign(Alignment alignment);
  void SetVerticalAlign(Alignment alignment);
  int GetMarginX() const { return margin_.x; }
  int GetMarginY() const { return margin_.y; }
  void SetMarginX(int margin);
  void SetMarginY(int margin);

  // The element follows the extent of its visible children whenever one changes (a label: of its text).
  bool GetAutoSize() const { return autoSize_; }
  bool GetAutoWidth() const { return autoWidth_; }
  bool GetAutoHeight() const { return autoHeight_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  void SetAutoWidth(bool on) { autoWidth_ = on; }
  void SetAutoHeight(bool on) { autoHeight_ = on; }
  void SetExtraWidth(int width) { extraWidth_ = width; }
  void FitToChildren();

  // After every change of size the element moves back into the nearest ancestor that clips.
  void SetKeepInsideClip(bool on) { keepInsideClip_ = on; }
  void KeepInsideClipAncestor();

  // Layout and observers

  // The element owns its layout; the reference stays good for as long as the element has it.
  template <typename T, typename... Args>
  T& SetLayout(Args&&... args) {
    T* layout = new T(std::forward<Args>(args)...);
    AdoptLayout(std::unique_ptr<CLayout>(layout));
    return *layout;
  }
  CLayout* GetLayout() const { return layout_.get(); }
  // Runs the layout now, also inside a LayoutBatch, and tells the observers.
  void Relayout();
  // An excluded element keeps its own position: layouts pass it over, and moving it does not run them.
  bool IsLayoutExcluded() const { return layoutExcluded_; }
  void SetLayoutExcluded(bool on) { layoutExcluded_ = on; }

  // The notifier is held weakly: it stops observing by being destroyed.
  void AddObserver(CChangeNotifier& observer, Change mask);
  void RemoveObserver(CChangeNotifier& observer);
  void NotifyObservers(Change change);

  // Looks

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  // Visible, with all its ancestors, and under the desktop.
  bool IsShown() const;

  uint8_t GetAlpha() const { return alpha_; }
  uint8_t GetEffectiveAlpha() const;
  void SetAlpha(uint8_t alpha);

  Color GetBackgroundColor() const { return background_; }
  Color GetForegroundColor() const { return foreground_; }
  void SetBackgroundColor(Color color) { SetLook(background_, color); }
  // Children take it over when they are made.
  void SetForegroundColor(Color color) { SetLook(foreground_, color); }

  bool ClipsChildren() const { return clipChildren_; }
  void SetClipChildren(bool on) { SetComposition(clipChildren_, on); }

  // The parts of a styled control's frame. A label reads the glow too.
  bool GetGlowEnabled() const { return glow_; }
  bool GetStrokeEnabled() const { return stroke_; }
  bool GetFillEnabled() const { return fill_; }
  void SetGlowEnabled(bool on) { SetLook(glow_, on); }
  void SetStrokeEnabled(bool on) { SetLook(stroke_, on); }
  void SetFillEnabled(bool on) { SetLook(fill_, on); }
  BlurStyle GetBlurStyle() const { return blurStyle_; }
  void SetBlurStyle(BlurStyle style) { SetLook(blurStyle_, style); }

  // The picture is stretched over the element, and drawn only while ShowsPicture().
  bool ShowsPicture() const { return showPicture_; }
  void SetShowPicture(bool on) { SetLook(showPicture_, on); }
  const Ref<Image>& GetImage() const { return image_; }
  Size GetImageSize() const { return image_ ? image_->GetSize() : Size{}; }
  void SetImage(Ref<Image> image) { SetLook(image_, std::move(image)); }
  void SetImageByResource(const ImageSource& source);

  // Turns the element with its subtree clockwise about the pivot, a point in its own coordinates.
  int GetRotation() const { return rotation_; }
  void SetRotation(int degrees) { SetComposition(rotation_, degrees); }
  void SetPivot(Point pivot) { SetComposition(pivot_, pivot); }
  // Paints the subtree as one picture, cut to the element: cheap to move or fade, dear to change.
  void SetDirectImage(bool on) { SetComposition(directImage_, on); }
  // Blurs everything painted before this element.
  void SetBlurBackground(bool on);
  // Filters the element's own drawing; null turns the filter off.
  void SetColorMatrix(const ColorMatrix* matrix);
  void SetScale(float scale) { SetLook(scale_, scale); }
  // A promise that the element's own drawing covers all its pixels, so that nothing behind it need be painted.
  void SetOpaque(bool on) { SetLook(opaque_, on); }
  // The control draws over what it drew before, not on a cleared canvas.
  void SetKeepCacheContent(bool on) { keepCacheContent_ = on; }

  // Has the element, not its children, drawn anew before the next frame.
  void Redraw();
  // Has the area of the element and its subtree painted again from what they drew last.
  void MarkDirty();

  // Input and focus

  bool AcceptsPointer() const { return acceptsPointer_; }
  void SetAcceptsPointer(bool on) { acceptsPointer_ = on; }
  // The topmost descendant under the point that accepts the pointer, else this element if the point is inside it.
  CElement* HitTest(Point screenPoint);

  bool IsInteractive() const { return interactive_; }
  bool IsFocusable() const { return focusable_; }
  void SetInteractive(bool on) { interactive_ = on; }
  void SetFocusable(bool on) { focusable_ = on; }
  // While focused, the element leaves its keys to the one registered after it.
  bool ForwardsKeys() const { return forwardKeys_; }
  void SetForwardKeys(bool on) { forwardKeys_ = on; }
  // The first visible, owned, interactive and focusable element at or under `start` or its later (earlier) siblings.
  static CElement* FindNextFocusable(CElement* start);
  static CElement* FindPreviousFocusable(CElement* start);

  // A container's link is the child through which the focus last went.
  CElement* GetLink() const { return link_.get(); }
  void SetLink(CElement* link) { link_ = link; }
  // With chain marking on, MarkChainEnd moves the mark to the element at the end of the chain of links.
  void SetChainMarking(bool on) { chainMarking_ = on; }
  void MarkChainEnd();
  bool IsMarked() const { return marked_; }

  // Events go to the owner, which stays alive for the call. Without an owner, presses, releases, enter and leave go
  // on to the parent and the others end here.
  void OnPointerDown(const PointerEvent& event);
  void OnPointerUp(const PointerEvent& event);
  void OnPointerUpOutside(const PointerEvent& event);
  void OnPointerEnter(const PointerEvent& event);
  void OnPointerLeave(const PointerEvent& event);
  void OnClick(const PointerEvent& event);
  void OnAuxiliaryPointer(const PointerEvent& event);
  void OnDragMove(const PointerEvent& event);
  void OnRightDown(const PointerEvent& event);
  void OnRightUp(const PointerEvent& event);
  bool OnKey(KeyAction action);
  void OnFocusIn();
  void OnFocusOut();
  void OnTimer();
  void OnEvent(UiEvent event);
  // To the nearest ancestor that has an owner.
  void SendEventUp(UiEvent event);
  // To this element and its whole subtree.
  void BroadcastEvent(UiEvent event);

  // Calls OnTimer at that period until it is stopped or the element dies.
  void StartTimer(uint32_t periodMs);
  void StopTimer();

 private:
  friend class CControl;
  friend class CFocusManager;
  friend class ElementPainter;
  friend class LayoutBatch;

  struct Observer {
    WeakRef<CChangeNotifier> notifier;
    Change mask;
  };

  // What ElementPainter keeps from frame to frame. Areas are in the element's own coordinates.
  struct Rendering {
    Ref<Image> cache;     // Null when a plain background or picture is all there is to paint.
    Rect ink;             // What the last rendering covers.
    Ref<Image> composed;  // The subtree of a rotated or direct-image element.
    Point composedOrigin;
    bool stale = true;
    bool staleBelow = false;
    bool holdsCaches = false;  // The element or a descendant may have a cache.
  };

  template <typename T>
  void SetLook(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    Redraw();
  }
  template <typename T>
  void SetComposition(T& field, T value) {
    if (field == value) return;
    MarkDirty();
    field = value;
    rendering_.composed = nullptr;
    MarkDirty();
  }

  CElement& AppendChild();
  void LinkLast(CElement& child);
  void Unlink(CElement& child);
  void AdoptLayout(std::unique_ptr<CLayout> layout);
  void NotifyChildAdded(CElement& child);
  void OnChildChanged(bool relayout);
  void RequestRelayout();
  void UpdateAlignment();
  Point OffsetInParent() const { return reference_ ? reference_->OffsetInParent() + position_ : position_; }
  void MarkMoving();
  CElement* HitTestFrom(Point pointInParent);
  void Bubble(void (CControl::*handler)(const PointerEvent&), const PointerEvent& event);

  CElement* parent_ = nullptr;
  CElement* firstChild_ = nullptr;
  CElement* lastChild_ = nullptr;
  CElement* nextSibling_ = nullptr;
  CElement* previousSibling_ = nullptr;
  std::unique_ptr<CControl> owner_;
  int id_ = 0;

  Point position_;
  Size size_;
  Point margin_;
  int extraWidth_ = 0;
  CElement* childOrigin_ = nullptr;
  CElement* reference_ = nullptr;  // The sibling that the position is relative to, if any.
  bool isOrigin_ = false;
  Alignment horizontalAlignment_ = Alignment::None;
  Alignment verticalAlignment_ = Alignment::None;
  bool autoSize_ = false;
  bool autoWidth_ = false;
  bool autoHeight_ = false;
  bool keepInsideClip_ = false;

  std::unique_ptr<CLayout> layout_;
  std::vector<Observer> observers_;
  bool layoutExcluded_ = false;
  bool layingOut_ = false;
  bool layoutDeferred_ = false;
  bool fitDue_ = false;
  uint8_t fitDepth_ = 0;

  Color background_ = kTransparent;
  Color foreground_ = kTransparent;
  Ref<Image> image_;
  std::unique_ptr<ColorMatrix> colorMatrix_;
  Point pivot_;
  int rotation_ = 0;
  float scale_ = 1.0f;
  uint8_t alpha_ = kOpaque;
  BlurStyle blurStyle_ = BlurStyle::Normal;
  bool visible_ = true;
  bool clipChildren_ = false;
  bool glow_ = false;
  bool stroke_ = true;
  bool fill_ = true;
  bool showPicture_ = false;
  bool directImage_ = false;
  bool blurBackground_ = false;
  bool opaque_ = false;
  bool keepCacheContent_ = false;
  Rendering rendering_;

  WeakRef<CElement> link_;
  WeakRef<CElement> markedElement_;
  std::unique_ptr<CTimer> timer_;
  uint32_t focusListGeneration_ = 0;
  bool acceptsPointer_ = false;
  bool interactive_ = false;
  bool focusable_ = false;
  bool forwardKeys_ = false;
  bool chainMarking_ = false;
  bool marked_ = false;
};

class CElement::ChildRange {
 public:
  struct Iterator {
    CElement* element;

    CElement& operator*() const { return *element; }
    void operator++() { element = element->GetNextSibling(); }
    bool operator==(const Iterator&) const = default;
  };

  explicit ChildRange(CElement* first) : first_(first) {}
  Iterator begin() const { return {first_}; }
  Iterator end() const { return {nullptr}; }

 private:
  CElement* first_;
};

inline CElement::ChildRange CElement::Children() const { return ChildRange(firstChild_); }

}  // namespace ui
