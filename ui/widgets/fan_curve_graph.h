// The curve of one fan, from 0 to 100 degrees and from 0 to 100 percent. In the manual preset the three inner points
// can be dragged; the graph reports an activation when one is let go.
#pragma once

#include "ui/widgets/fan_plot.h"
#include "ui/widgets/guided_drag.h"
#include "ui/widgets/widget.h"

namespace ui {

class CFanCurveGraph final : public CWidget {
 public:
  explicit CFanCurveGraph(CElement& parent);

  // What the curves are measured in: the widget less PlotX and PlotY on both sides.
  Size GetPlotSize() const { return GetPlotArea().GetSize(); }
  // Its preset is the edit mode, and its manual curve the saved place of the points.
  const FanPlot& GetFanPlot() const { return plot_; }
  // Also moves the points to the manual curve.
  void SetFanPlot(const FanPlot& plot);
  void SetEditMode(FanPreset preset);
  void SetFanOff(bool off);

  const PlotCurve& GetPoints() const { return points_; }
  void SetPoints(const PlotCurve& points);
  // Moves an inner point as a drag would: the points stay in order, and a point pushes its neighbours up or down.
  void MovePoint(size_t index, Point wanted);
  void SavePoints();
  // Only in the manual preset.
  void RestorePoints();

  // A point has been let go since the points were last saved.
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  void SetEnableState(EnableState state) override;
  void Draw(Canvas& canvas) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  bool OnKey(KeyAction) override { return false; }
  void OnEvent(UiEvent event) override { GetElement().SendEventUp(event); }

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void Arrange() override;

  Rect GetPlotArea() const;
  bool IsEditable() const { return plot_.preset == FanPreset::Manual && IsEnabled(); }
  int TemperatureAt(int x) const;
  int XOfTemperature(int temperature) const;
  int DutyAt(int y) const;
  int ConstrainX(size_t index, int x) const;
  void OnDrag(Point wanted);
  void ShowTooltip(Point point) const;
  void DrawManualCurve(Canvas& canvas, const PlotCurve& curve, Color color) const;

  FanPlot plot_ = {.preset = FanPreset::Manual};
  PlotCurve points_ = {};
  std::array<CWidget*, std::tuple_size_v<PlotCurve>> handles_ = {};
  Point origin_;
  GuidedDrag drag_;
  size_t dragged_ = 0;
  bool modified_ = false;
};

}  // namespace ui
