// A small graph to look at: the history of a reading, with one sample for each column of pixels, or the curve of a fan.
#pragma once

#include "ui/widgets/fan_plot.h"
#include "ui/widgets/widget.h"

namespace ui {

struct GraphOptions {
  bool showsFanCurve = false;
  // The sample that reaches the top edge.
  uint16_t fullScale = 100;
};

class CMiniGraph final : public CWidget {
 public:
  explicit CMiniGraph(CElement& parent) : CWidget(parent) {}

  // The sample enters at the right and the oldest leaves at the left.
  void AppendSample(uint16_t sample);
  // Shows the curve of the plot's preset from now on.
  void SetFanPlot(const FanPlot& plot);

  CElement& GetInnerContainer() override { return GetElement(); }
  void Draw(Canvas& canvas) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override { GetElement().Redraw(); }
  void Arrange() override;
  void DrawFanCurve(Canvas& canvas) const;
  void DrawSamples(Canvas& canvas) const;

  GraphOptions options_;
  std::vector<uint16_t> samples_;
  FanPlot plot_;
  Point origin_;
  Color curveColor_ = kAccentColor;
};

}  // namespace ui
