// Fan curves as the graphs draw them, and back.
#pragma once

#include "uefi/platform/fan_control.h"
#include "ui/widgets/fan_plot.h"

namespace pages {

ui::PlotCurve FanCurveToPixels(const efi::FanCurve& curve, ui::Size plot);
efi::FanCurve PixelsToFanCurve(const ui::PlotCurve& points, ui::Size plot);

// All the curves of a header, with its preset.
ui::FanPlot PlotFanSettings(const efi::FanSettingsBlock& block, ui::Size plot);

}  // namespace pages
