// The base of the widgets: a control with a drawn frame, a padded content element for its parts, and the means to be
// dragged, resized or flung by the pointer.
#pragma once

#include <memory>

#include "ui/animation/drag_tracker.h"
#include "ui/animation/kinetic_scroller.h"
#include "ui/control.h"

namespace ui {

// Which parts are drawn is up to the element: GetGlowEnabled, GetStrokeEnabled and GetFillEnabled.
struct FrameStyle {
  Color fillColor = 0x80ffffff;
  Color borderColor = 0xff404040;
  Color glowColor = kBlack;
  int cornerRadius = 5;
  // The margin around the frame, into which the glow spreads.
  int inset = 10;

  bool operator==(const FrameStyle&) const = default;
};

// What a press on the control starts.
enum class PressAction : uint8_t { None, Drag, Resize, KineticScroll };

class CStyledControl : public CControl {
 public:
  static constexpr Point kDefaultPadding = {30, 30};

  explicit CStyledControl(CElement& parent, Point padding = kDefaultPadding, const FrameStyle& frame = {});

  // Clips its children, and follows the size of the outer element less the padding on both sides.
  CElement& GetContent() const { return content_; }
  Point GetPadding() const { return padding_; }
  void SetPadding(Point padding);

  const FrameStyle& GetFrame() const { return frame_; }
  void SetFrame(const FrameStyle& frame);

  void SetPressAction(PressAction action) { pressAction_ = action; }
  // Each is aimed at the outer element, on both axes and without limits.
  CDragTracker& GetDragTracker() { return GetTrackers().drag; }
  CResizeTracker& GetResizeTracker() { return GetTrackers().resize; }
  CKineticScroller& GetKineticScroller() { return GetTrackers().kinetic; }
  bool IsBeingDragged() const { return trackers_ && trackers_->drag.IsActive(); }

  void Draw(Canvas& canvas) override { DrawFrame(canvas); }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  void DrawFrame(Canvas& canvas) const;

 private:
  struct Trackers {
    CDragTracker drag;
    CResizeTracker resize;
    CKineticScroller kinetic{Axes::Both};
  };

  // Made on first use: few of the thousands of widgets ever move.
  Trackers& GetTrackers();

  CElement& content_;
  Point padding_;
  FrameStyle frame_;
  PressAction pressAction_ = PressAction::None;
  std::unique_ptr<Trackers> trackers_;
};

}  // namespace ui
