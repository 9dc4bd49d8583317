/*
 * Converts fan curves between degrees and duties and the pixels of a graph, whose y axis runs
 * downwards. PlotFanSettings uses the forward conversion for every preset of a header. Both
 * directions round, so pixels that differ slightly can give the same curve.
 */
#include "pages/board/fan_plot.h"

#include "pages/board/fan_control.h"
#include "uefi/platform/fan_programming.h"

namespace pages {
namespace {

// Both axes run to 100: degrees and percent.
constexpr float kFullScale = 100.0f;

// Rounds halves up, for values of zero or more.
int Round(float value) { return static_cast<int>(value + 0.5f); }

}  // namespace

ui::PlotCurve FanCurveToPixels(const efi::FanCurve& curve, ui::Size plot) {
  ui::PlotCurve points;
  for (size_t point = 0; point < points.size(); ++point) {
    const auto temperature = static_cast<float>(static_cast<int32_t>(curve.temperatures[point]));
    const auto percent = static_cast<float>(efi::DutyToPercent(curve.duties[point]));
    // On a plot of 300 by 200, 50 °C at 25 percent lands at x = 150 and y = 200 - 50 = 150.
    points[point] = {Round(plot.width * temperature / kFullScale),
                     Round(plot.height - percent * plot.height / kFullScale)};
  }
  return points;
}

efi::FanCurve PixelsToFanCurve(const ui::PlotCurve& points, ui::Size plot) {
  efi::FanCurve curve;
  for (size_t point = 0; point < points.size(); ++point) {
    // The plot's width and height must not be zero. At a width of 300, x = 151 gives 50 °C and x =
    // 152 gives 51.
    curve.temperatures[point] = Round(points[point].x * kFullScale / plot.width);
    curve.duties[point] = efi::PercentToDuty(Round((plot.height - points[point].y) * kFullScale / plot.height));
  }
  return curve;
}

ui::FanPlot PlotFanSettings(const efi::FanSettingsBlock& block, ui::Size plot) {
  ui::FanPlot plotted{.fanOff = block.fanOff};
  for (size_t index = 0; index < ui::kFanPresetCount; ++index) {
    const auto preset = static_cast<efi::FanPreset>(index);
    plotted.curves[index] = FanCurveToPixels(efi::CurveOf(block, preset), plot);
    // The casts rely on both preset enumerations having the same numbering.
    if (preset == block.preset) plotted.preset = static_cast<ui::FanPreset>(index);
  }
  return plotted;
}

}  // namespace pages
