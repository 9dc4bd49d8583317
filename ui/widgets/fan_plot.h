// The curves of one fan as the graphs take them: in pixels from the top left corner of the plot, with the temperature
// rising to the right and the duty upwards.
#pragma once

#include <array>

#include "ui/geometry.h"

namespace ui {

enum class FanPreset : uint8_t { Standard, Silent, Turbo, Manual, FullSpeed };

inline constexpr size_t kFanPresetCount = 5;

using PlotCurve = std::array<Point, 5>;

struct FanPlot {
  FanPreset preset = FanPreset::Standard;
  // Below the second point of the manual curve the fan stands still.
  bool fanOff = false;
  std::array<PlotCurve, kFanPresetCount> curves = {};

  PlotCurve& operator[](FanPreset which) { return curves[static_cast<size_t>(which)]; }
  const PlotCurve& operator[](FanPreset which) const { return curves[static_cast<size_t>(which)]; }
  bool operator==(const FanPlot&) const = default;
};

// The line of a curve, for a plot that lies at `plot` in a widget. It rises from the bottom left corner and runs level
// before the first point and after the last.
constexpr std::array<Point, 8> OutlineCurve(const PlotCurve& curve, const Rect& plot) {
  std::array<Point, 8> line = {Point{plot.left, plot.bottom}, Point{plot.left, plot.top + curve.front().y}};
  for (size_t i = 0; i < curve.size(); ++i) line[i + 2] = plot.Origin() + curve[i];
  line.back() = {plot.right, plot.top + curve.back().y};
  return line;
}

}  // namespace ui
