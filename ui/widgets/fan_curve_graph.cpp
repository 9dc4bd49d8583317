#include "ui/widgets/fan_curve_graph.h"

#include "engine/base/format.h"
#include "ui/application.h"
#include "ui/canvas.h"
#include "ui/desktop.h"
#include "ui/screen_scale.h"

namespace ui {
namespace {

constexpr int kFullScale = 100;
constexpr int kDegreesBetweenPoints = 5;
constexpr int kHandleSize = 21;

constexpr float kLineWidth = 2.0f;
constexpr Color kSavedCurveColor = 0xffcccccc;
constexpr Color kEditedCurveColor = 0xffff0000;

constexpr int kTooltipWidth = 140;
constexpr int kTooltipBelowPointer = 32;
constexpr Point kTooltipRoom = {115, 57};

int ScaleRounded(int value, int to, int from) { return from > 0 ? (2 * value * to + from) / (2 * from) : 0; }

class CCurveHandle final : public CWidget {
 public:
  using CWidget::CWidget;

  void UpdateVisualState() override { GetElement().Redraw(); }

  void Draw(Canvas& canvas) override {
    const int size = GetElement().GetWidth();
    const Point center = {size / 2, size / 2};
    const Color color = IsEnabled() ? kAccentColor : kDisabledTextColor;
    canvas.FillCircle(center, size * 0.47f, WithAlpha(color, IsHovered() ? 0x90 : 0x38));
    canvas.FillCircle(center, size * 0.29f, IsHovered() ? kWhite : color);
  }
};

}  // namespace

CFanCurveGraph::CFanCurveGraph(CElement& parent) : CWidget(parent), drag_([this](Point wanted) { OnDrag(wanted); }) {
  for (CWidget*& handle : handles_) {
    handle = &GetElement().Add<CCurveHandle>();
    handle->GetElement().SetSize({ScaleX(kHandleSize), ScaleX(kHandleSize)});
  }
}

void CFanCurveGraph::ApplyAttribute(const AttributeRecord& record) {
  if (const auto* plot = record.value.As<const FanPlot*>()) SetFanPlot(*plot);
  if (record.id == Attribute::PlotX) origin_.x = record.value.AsInt();
  if (record.id == Attribute::PlotY) origin_.y = record.value.AsInt();
  CWidget::ApplyAttribute(record);
}

void CFanCurveGraph::SetFanPlot(const FanPlot& plot) {
  plot_ = plot;
  modified_ = false;
  SetPoints(plot[FanPreset::Manual]);
}

void CFanCurveGraph::SetEditMode(FanPreset preset) {
  plot_.preset = preset;
  Rearrange();
}

void CFanCurveGraph::SetFanOff(bool off) {
  plot_.fanOff = off;
  Rearrange();
}

void CFanCurveGraph::SetEnableState(EnableState state) {
  CWidget::SetEnableState(state);
  Rearrange();
}

void CFanCurveGraph::SetPoints(const PlotCurve& points) {
  points_ = points;
  Rearrange();
}

void CFanCurveGraph::SavePoints() {
  plot_[FanPreset::Manual] = points_;
  if (plot_.preset == FanPreset::Manual) modified_ = false;
  Rearrange();
}

void CFanCurveGraph::RestorePoints() {
  if (plot_.preset != FanPreset::Manual) return;
  points_ = plot_[FanPreset::Manual];
  SavePoints();
}

void CFanCurveGraph::Arrange() {
  for (size_t index = 0; index < handles_.size(); ++index) {
    CWidget& handle = *handles_[index];
    const int radius = handle.GetElement().GetWidth() / 2;
    const bool shown = plot_.preset == FanPreset::Manual && index > 0 && index + 1 < handles_.size();
    handle.GetElement().SetPosition(origin_ + points_[index] - Point{radius, radius});
    handle.SetEnableState(shown ? GetEnableState() : EnableState::Hidden);
  }
  GetElement().Redraw();
}

Rect CFanCurveGraph::GetPlotArea() const {
  return {origin_.x, origin_.y, GetElement().GetWidth() - origin_.x, GetElement().GetHeight() - origin_.y};
}

int CFanCurveGraph::TemperatureAt(int x) const { return ScaleRounded(x, kFullScale, GetPlotSize().width); }

int CFanCurveGraph::XOfTemperature(int temperature) const {
  return ScaleRounded(temperature, GetPlotSize().width, kFullScale);
}

int CFanCurveGraph::DutyAt(int y) const {
  return ScaleRounded(GetPlotSize().height - y, kFullScale, GetPlotSize().height);
}

// A point keeps a few degrees from the other inner points, and may go right up to the two at the ends.
int CFanCurveGraph::ConstrainX(size_t index, int x) const {
  const auto touch = [&](int left, int right) {
    return TemperatureAt(right) <= TemperatureAt(left + ScaleX(kHandleSize));
  };
  const int before = points_[index - 1].x;
  const int after = points_[index + 1].x;
  if (index > 1 && touch(before, x)) {
    x = XOfTemperature(TemperatureAt(before) + kDegreesBetweenPoints);
  } else if (index + 2 < points_.size() && touch(x, after)) {
    x = XOfTemperature(TemperatureAt(after) - kDegreesBetweenPoints);
  }
  return std::max(before, std::min(x, after));
}

void CFanCurveGraph::MovePoint(size_t index, Point wanted) {
  if (!IsEditable() || index == 0 || index + 1 >= points_.size()) return;
  const int lowest = std::min(points_.front().y, GetPlotSize().height);
  const int y = std::max({std::min(wanted.y, lowest), points_.back().y, 0});
  points_[index] = {ConstrainX(index, wanted.x), y};
  for (size_t other = 1; other + 1 < points_.size(); ++other) {
    int& otherY = points_[other].y;
    otherY = other < index ? std::max(otherY, y) : std::min(otherY, y);
  }
  Rearrange();
}

void CFanCurveGraph::OnPointerDown(const PointerEvent& event) {
  for (size_t index = 0; IsEditable() && index < handles_.size(); ++index) {
    if (event.target != &handles_[index]->GetElement()) continue;
    dragged_ = index;
    event.target->BringToFront();
    return drag_.Begin(*event.target);
  }
  CWidget::OnPointerDown(event);
}

void CFanCurveGraph::OnDrag(Point wanted) {
  const int radius = drag_.GetTarget()->GetWidth() / 2;
  MovePoint(dragged_, wanted + Point{radius, radius} - origin_);
  ShowTooltip(points_[dragged_]);
}

void CFanCurveGraph::ShowTooltip(Point point) const {
  const Point pointer = GetApplication().GetPointerPosition();
  if (!GetRootElement().Contains(pointer + kTooltipRoom)) return GetHintBox().Hide();
  GetHintBox().Show(
      pointer + Point{0, kTooltipBelowPointer}, ScaleX(kTooltipWidth),
      engine::FormatWideString(u"Temperature: %d°C\nFan Power Duty: %d%%", TemperatureAt(point.x), DutyAt(point.y)));
}

void CFanCurveGraph::OnPointerUp(const PointerEvent& event) {
  if (!drag_.End()) return CWidget::OnPointerUp(event);
  GetHintBox().Hide();
  modified_ = true;
  if (GetItem()) Report(ItemEvent::Activated);
}

void CFanCurveGraph::Draw(Canvas& canvas) {
  DrawFrame(canvas);
  if (plot_.preset == FanPreset::Manual) {
    DrawManualCurve(canvas, plot_[FanPreset::Manual], kSavedCurveColor);
    DrawManualCurve(canvas, points_, kEditedCurveColor);
  } else if (plot_.preset <= FanPreset::FullSpeed) {
    canvas.DrawPolyline(OutlineCurve(plot_[plot_.preset], GetPlotArea()), kAccentColor, kLineWidth);
  }
}

// The first point only limits the others, so the line goes straight to the second.
void CFanCurveGraph::DrawManualCurve(Canvas& canvas, const PlotCurve& curve, Color color) const {
  const Rect plot = GetPlotArea();
  PlotCurve shown = curve;
  shown[0] = plot_.fanOff ? Point{curve[1].x, plot.Height()} : curve[1];
  canvas.DrawPolyline(OutlineCurve(shown, plot), color, kLineWidth);
}

}  // namespace ui
