#include "ui/widgets/scroll_helper.h"

#include "ui/canvas.h"
#include "ui/widgets/palette.h"

namespace ui {
namespace {

constexpr uint32_t kGlideMs = 100;

// The thumb can be grabbed over its whole width, of which only the bar in the middle is drawn.
constexpr int kThumbWidth = 10;
constexpr int kBarWidth = 4;
constexpr int kShortestThumb = 20;

class CScrollThumb final : public CControl {
 public:
  explicit CScrollThumb(CElement& parent) : CControl(parent) {
    GetElement().SetAcceptsPointer(true);
    GetElement().SetVisible(false);
    GetElement().SetForegroundColor(kScrollBarColor);
  }

  void Draw(Canvas& canvas) override {
    const Rect bar = Rect::At({(kThumbWidth - kBarWidth) / 2, 0}, {kBarWidth, GetElement().GetHeight()});
    canvas.FillRoundRect(bar, kBarWidth / 2, GetElement().GetForegroundColor());
  }
};

// How far a view from `viewStart` to `viewEnd` has to move to show what lies from `start` to `end`.
int DistanceToShow(int start, int end, int viewStart, int viewEnd, int margin) {
  const int toStart = start - margin - viewStart;
  if (start < viewStart) return toStart;
  return end > viewEnd ? std::min(end + margin - viewEnd, start - viewStart) : 0;
}

}  // namespace

CScrollHelper::CScrollHelper(CElement& parent, Axes axes)
    : CControl(parent),
      axes_(axes),
      content_(GetElement().AddChild()),
      thumb_(GetElement().Add<CScrollThumb>().GetElement()),
      scroller_(axes),
      contentChanged_([this] { UpdateScrollBounds(); }),
      glide_(*this, {.durationMs = kGlideMs, .easing = EaseInCubic, .onStep = [this](double value) {
                       content_.SetPosition(Constrain({Interpolate(glideStart_.x, glideEnd_.x, value),
                                                       Interpolate(glideStart_.y, glideEnd_.y, value)}));
                     }}) {
  GetElement().SetClipChildren(true);
  GetElement().SetAcceptsPointer(true);
  scroller_.SetTarget(&content_);
  content_.AddObserver(contentChanged_, Change::Size | Change::Y);
}

void CScrollHelper::SetAxes(Axes axes) {
  axes_ = axes;
  scroller_.SetAxes(axes);
}

Rect CScrollHelper::GetView() const {
  LayoutBatch::Flush();
  return Rect::At(-Constrain(glide_.IsRunning() ? glideEnd_ : content_.GetPosition()), GetElement().GetSize());
}

Rect CScrollHelper::AreaOf(const CElement& descendant) const {
  LayoutBatch::Flush();
  return descendant.GetBounds().Moved(-content_.GetAbsolutePosition());
}

Point CScrollHelper::FindPositionShowing(const CElement& child, int margin, ListDirection direction) const {
  const Rect view = GetView();
  const Rect area = AreaOf(child);
  const Point distance = direction == ListDirection::Column
                             ? Point{0, DistanceToShow(area.top, area.bottom, view.top, view.bottom, margin)}
                             : Point{DistanceToShow(area.left, area.right, view.left, view.right, margin), 0};
  return Constrain(-(view.Origin() + distance));
}

void CScrollHelper::ScrollChildAnimated(const CElement& child, int margin, ListDirection direction) {
  const Point end = FindPositionShowing(child, margin, direction);
  scroller_.StopFling();
  if (end == -GetView().Origin()) return;
  // The glide starts slowly, so a held key would restart it before it got anywhere: finish the last one first.
  if (glide_.IsRunning()) content_.SetPosition(Constrain(glideEnd_));
  glideStart_ = content_.GetPosition();
  glideEnd_ = end;
  glide_.Start();
}

void CScrollHelper::ScrollChildImmediate(const CElement& child, int margin, ListDirection direction) {
  ScrollTo(-FindPositionShowing(child, margin, direction));
}

void CScrollHelper::ScrollTo(Point origin) {
  LayoutBatch::Flush();
  glide_.Stop();
  scroller_.StopFling();
  content_.SetPosition(Constrain(-origin));
}

void CScrollHelper::OnPointerDown(const PointerEvent& event) {
  glide_.Stop();
  scroller_.SetLimits(GetScrollLimits());
  int trackLength = 0;
  if (event.target == &thumb_) {
    // The length of a track on which the thumb would cross the whole content; it differs from the height of the
    // viewport only when the thumb is longer than its share.
    const int64_t travel = GetElement().GetHeight() - thumb_.GetHeight();
    const int hidden = std::max(content_.GetHeight() - GetElement().GetHeight(), 1);
    trackLength = std::max(static_cast<int>(travel * content_.GetHeight() / hidden), 1);
  }
  scroller_.SetProportional(trackLength);
  scroller_.Begin();
}

void CScrollHelper::OnPointerUp(const PointerEvent& event) {
  if (scroller_.IsDragging()) scroller_.End();
  CControl::OnPointerUp(event);
}

void CScrollHelper::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::PointerEnter:
    case UiEvent::PointerLeave:
    case UiEvent::CollapseAll:
    case UiEvent::ExpandAll:
      return;
    default:
      GetElement().SendEventUp(event);
  }
}

Limits CScrollHelper::GetScrollLimits() const {
  return {.x = {GetElement().GetWidth() - content_.GetWidth(), 0},
          .y = {GetElement().GetHeight() - content_.GetHeight(), 0}};
}

Point CScrollHelper::Constrain(Point position) const {
  const Limits limits = GetScrollLimits();
  return {limits.x.Clamp(position.x), limits.y.Clamp(position.y)};
}

void CScrollHelper::UpdateScrollBounds() {
  scroller_.SetLimits(GetScrollLimits());
  content_.SetPosition(Constrain(content_.GetPosition()));
  if (axes_ == Axes::Vertical) PlaceThumb();
}

void CScrollHelper::PlaceThumb() {
  const int view = GetElement().GetHeight();
  const int64_t hidden = content_.GetHeight() - view;
  thumb_.SetVisible(hidden > 0 && view > 0);
  if (!thumb_.IsVisible()) return;
  const int share = view - static_cast<int>(hidden * view / content_.GetHeight());
  const int length = std::min(std::max(share, kShortestThumb), view);
  const int64_t scrolled = -content_.GetY();
  thumb_.SetSize({kThumbWidth, length});
  thumb_.SetPosition({GetElement().GetWidth() - kThumbWidth, static_cast<int>(scrolled * (view - length) / hidden)});
}

}  // namespace ui
