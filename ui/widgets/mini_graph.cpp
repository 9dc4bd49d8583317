/*
 * Draws either a fan curve or a history of samples, as `options_.showsFanCurve` tells. Arrange
 * makes the store of samples as long as the widget is wide, and AppendSample keeps that length by
 * dropping the oldest for each new one. Until there is a width, samples are not kept.
 */
#include "ui/widgets/mini_graph.h"

#include "include/core/SkPathBuilder.h"
#include "resources/pictures/pictures.h"
#include "ui/canvas.h"
#include "ui/imaging/image_cache.h"
#include "ui/skia_bridge.h"

namespace ui {
namespace {

constexpr Color kSampleLineColor = 0x77ffffff;
constexpr float kCurveWidth = 1.5f;

}  // namespace

void CMiniGraph::AppendSample(uint16_t sample) {
  if (samples_.empty()) return;
  samples_.erase(samples_.begin());
  samples_.push_back(sample);
  GetElement().Redraw();
}

void CMiniGraph::SetFanPlot(const FanPlot& plot) {
  if (options_.showsFanCurve && plot_ == plot) return;
  options_.showsFanCurve = true;
  plot_ = plot;
  GetElement().Redraw();
}

void CMiniGraph::ApplyAttribute(const AttributeRecord& record) {
  const auto& [id, value] = record;
  // The plot and the options are recognised by their type, not by the id, and are copied.
  if (const auto* plot = value.As<const FanPlot*>()) plot_ = *plot;
  if (const auto* options = value.As<const GraphOptions*>()) options_ = *options;
  if (id == Attribute::PlotX) origin_.x = value.AsInt();
  if (id == Attribute::PlotY) origin_.y = value.AsInt();
  if (id == Attribute::CurveColor) curveColor_ = value.AsColor();
  CWidget::ApplyAttribute(record);
}

void CMiniGraph::Arrange() { samples_.resize(std::max(GetElement().GetWidth(), 0)); }

void CMiniGraph::Draw(Canvas& canvas) {
  DrawFrame(canvas);
  if (options_.showsFanCurve) {
    DrawFanCurve(canvas);
  } else {
    DrawSamples(canvas);
  }
}

void CMiniGraph::DrawFanCurve(Canvas& canvas) const {
  if (plot_.preset > FanPreset::FullSpeed) return;
  // A copy, because the first point may be changed for drawing only.
  PlotCurve curve = plot_[plot_.preset];
  // The first point of a manual curve only limits the others.
  if (plot_.preset == FanPreset::Manual) curve[0].y = curve[1].y;
  const Size size = GetElement().GetSize();
  const Rect plot = {origin_.x, origin_.y, size.width - origin_.x, size.height - origin_.y};
  canvas.DrawPolyline(OutlineCurve(curve, plot), curveColor_, kCurveWidth);
}

void CMiniGraph::DrawSamples(Canvas& canvas) const {
  // Guards the division by the full scale and the use of `line.back()` below.
  if (options_.fullScale == 0 || samples_.empty()) return;
  const Size size = GetElement().GetSize();
  std::vector<Point> line;
  SkPathBuilder area;
  area.moveTo(0, size.height);
  for (const uint16_t sample : samples_) {
    // Larger samples are cut off at the top edge. With a height of 40 and a full scale of 100, a
    // sample of 25 gives 10, so its y is 30.
    const int height = size.height * std::min(sample, options_.fullScale) / options_.fullScale;
    const Point& point = line.emplace_back(Point{static_cast<int>(line.size()), size.height - height});
    area.lineTo(point.x, point.y);
  }
  area.lineTo(line.back().x, size.height).close();

  // The clip confines the picture to the area below the samples. It is lifted before the line is
  // drawn, which would otherwise lose its upper half.
  canvas.Skia().save();
  canvas.Skia().clipPath(area.detach(), true);
  canvas.DrawImage(*GetImageByResource(Picture::GraphFill), Rect::Of(size));
  canvas.Skia().restore();
  canvas.DrawPolyline(line, kSampleLineColor);
}

}  // namespace ui
