// The viewport of a list. It holds the content that scrolls, lets the pointer drag and fling it, shows a scroll bar
// when it scrolls vertically, and brings parts of it into view. The content never passes its ends.
#pragma once

#include "ui/animation/kinetic_scroller.h"
#include "ui/control.h"
#include "ui/widgets/attributes.h"

namespace ui {

class CScrollHelper final : public CControl {
 public:
  // With `Axes::Vertical` there is a scroll bar.
  CScrollHelper(CElement& parent, Axes axes);

  CElement& GetScrollContent() const { return content_; }
  // Shown only while the content is taller than the viewport.
  CElement& GetThumb() const { return thumb_; }
  void SetScrollBarColor(Color color) { thumb_.SetForegroundColor(color); }
  void SetAxes(Axes axes);

  // The part of the content that is in view, or will be when the scrolling under way has ended.
  Rect GetView() const;
  // Where a descendant of the content lies in it.
  Rect AreaOf(const CElement& descendant) const;

  // These scroll along the list by as little as it takes to show the child, which then keeps `margin` from the edge.
  void ScrollChildAnimated(const CElement& child, int margin, ListDirection direction = ListDirection::Column);
  void ScrollChildImmediate(const CElement& child, int margin, ListDirection direction = ListDirection::Column);
  // At once, so that `origin` of the content is at the top left.
  void ScrollTo(Point origin);

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnWidthChanged() override { UpdateScrollBounds(); }
  void OnHeightChanged() override { UpdateScrollBounds(); }
  void OnEvent(UiEvent event) override;

 private:
  Limits GetScrollLimits() const;
  Point Constrain(Point position) const;
  Point FindPositionShowing(const CElement& child, int margin, ListDirection direction) const;
  void UpdateScrollBounds();
  void PlaceThumb();

  Axes axes_;
  CElement& content_;
  CElement& thumb_;
  CKineticScroller scroller_;
  CChangeNotifier contentChanged_;
  CAnimation glide_;
  Point glideStart_;
  Point glideEnd_;
};

}  // namespace ui
