/*
 * Connects one fan's graph with its active settings. The graph holds the preset, the fan-off
 * switch and the points being edited, while the editor itself keeps only the control mode; Apply
 * reads all of these back and hands them to ApplyFanSettings. Settings go the other way through
 * PlotFanSettings, which turns them into pixels for the graph.
 */
#include "pages/board/fan_editor.h"

#include <algorithm>

#include "pages/board/fan_control.h"
#include "pages/board/fan_plot.h"
#include "uefi/log.h"
#include "ui/widgets/fan_curve_graph.h"

namespace pages {

using efi::FanPreset;

FanEditor::FanEditor(efi::FanType type, PageItemNode& graph)
    : type_(type), graph_(&graph), mode_(ActiveFanSettings(type).controlMode) {
  Graph().SetFanPlot(PlotFanSettings(ActiveFanSettings(type), Graph().GetPlotSize()));
}

ui::CFanCurveGraph& FanEditor::Graph() const { return *graph_->GetWidget<ui::CFanCurveGraph>(); }

FanPreset FanEditor::GetPreset() const { return static_cast<FanPreset>(Graph().GetFanPlot().preset); }
bool FanEditor::IsFanOffAllowed() const { return ActiveFanSettings(type_).fanOffAllowed; }
bool FanEditor::IsFanOff() const { return Graph().GetFanPlot().fanOff; }

bool FanEditor::HasUnappliedChanges() const {
  // Compared in degrees and duties: a point that has moved by less than one of them has not changed.
  const ui::CFanCurveGraph& graph = Graph();
  const efi::FanCurve applied = PixelsToFanCurve(graph.GetFanPlot()[ui::FanPreset::Manual], graph.GetPlotSize());
  return PixelsToFanCurve(graph.GetPoints(), graph.GetPlotSize()) != applied ||
         IsFanOff() != ActiveFanSettings(type_).fanOff;
}

void FanEditor::ChoosePreset(FanPreset preset) {
  if (preset == FanPreset::Manual) {
    // Makes the block of the editor's mode active first, because the manual curve is read from the
    // active block on the next line.
    SetFanHeaderMode(type_, mode_);
    Graph().SetPoints(FanCurveToPixels(ActiveFanSettings(type_).manual, Graph().GetPlotSize()));
  }
  // Apply takes the preset from the graph, so the graph has to be told of it first.
  Graph().SetEditMode(static_cast<ui::FanPreset>(preset));
  Apply();
}

void FanEditor::SwitchMode(efi::FanControlMode mode) {
  mode_ = mode;
  SetFanHeaderMode(type_, mode);
  // A copy of the new mode's settings, given the preset and fan-off switch that the graph still
  // shows. Both must be read before the new plot replaces them; fan-off is dropped if the new mode
  // does not allow it.
  efi::FanSettingsBlock block = ActiveFanSettings(type_);
  block.preset = GetPreset();
  block.fanOff = block.fanOffAllowed && IsFanOff();
  ShowWithinLimits(block);
  Apply();
}

void FanEditor::SetFanOff(bool off) { Graph().SetFanOff(off); }

void FanEditor::Apply() {
  // The saved points are what HasUnappliedChanges compares with and what Undo returns to.
  if (GetPreset() == FanPreset::Manual) Graph().SavePoints();
  ApplySelectedFan();
}

void FanEditor::Undo() {
  // The points come back from the graph's own saved curve, but the fan-off switch from the active
  // settings. The chip is not touched.
  Graph().RestorePoints();
  SetFanOff(ActiveFanSettings(type_).fanOff);
}

void FanEditor::Reload() {
  mode_ = ActiveFanSettings(type_).controlMode;
  ShowWithinLimits(ActiveFanSettings(type_));
}

// Works on its own copy, so the limits change what the graph shows and reach the settings only
// with the next Apply. With a minimum duty of 60, a point at 40 moves up to 60 and one at 90
// stays; the last point goes to full duty whatever it held.
void FanEditor::ShowWithinLimits(efi::FanSettingsBlock block) {
  for (uint32_t& temperature : block.manual.temperatures) temperature = std::max(temperature, block.firstTemperature);
  for (uint32_t& duty : block.manual.duties) duty = std::max(duty, block.minimumDuty);
  block.manual.duties.back() = efi::kFullDuty;
  Graph().SetFanPlot(PlotFanSettings(block, Graph().GetPlotSize()));
}

void FanEditor::ApplySelectedFan() {
  ApplyFanSettings(type_, {.preset = GetPreset(),
                           .manualCurve = PixelsToFanCurve(Graph().GetPoints(), Graph().GetPlotSize()),
                           .mode = mode_,
                           .fanOff = IsFanOff()});
  Log("fan {} set to preset {}", efi::HeaderOf(type_) + 1, static_cast<uint32_t>(GetPreset()));
}

}  // namespace pages
