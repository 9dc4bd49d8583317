#include "pages/board/easy_mode_readings.h"

#include <algorithm>

#include "pages/board/easy_mode_screen.h"
#include "pages/board/fan_control.h"
#include "pages/board/fan_plot.h"
#include "pages/theme/easy_styles.h"
#include "uefi/platform/board_readings.h"
#include "uefi/protocol.h"
#include "ui/widgets/animated_image.h"
#include "ui/widgets/mini_graph.h"

namespace pages::easy_mode {
namespace {

constexpr int64_t kSlowFanRpm = 1000;

// The page timer reads one of these again at each tick, in this order; after the last it samples the processor's
// temperature.
constexpr InfoLine kRefreshedLines[] = {InfoLine::CpuFan, InfoLine::Chassis1Fan, InfoLine::Chassis2Fan,
                                        InfoLine::CoreVoltage, InfoLine::BoardTemperature};
// All that the page reads while it is shown.
constexpr InfoLine kLiveLines[] = {InfoLine::CpuFan,      InfoLine::Chassis1Fan,      InfoLine::Chassis2Fan,
                                   InfoLine::CoreVoltage, InfoLine::BoardTemperature, InfoLine::ProcessorTemperature};

// The readers give 0 for what the board does not tell; this page rather says that it is not known.
bool IsKnown(InfoLine line) {
  using enum InfoLine;
  switch (line) {
    case ProcessorSpeed:
    case Memory:
      return Locate<efi::BoardInfoProtocol>() != nullptr;
    case CoreVoltage:
    case ProcessorTemperature:
    case BoardTemperature:
      return Locate<efi::SensorProtocol>() != nullptr;
    default:
      return true;
  }
}

// So does a line that the board leaves blank.
SystemInfoLine ReadInfoLine(InfoLine line) {
  std::optional<SystemInfoLine> read = BoardInformation().formatSystemInfoLine(line);
  if (!read || !IsKnown(line) || read->text.find_first_not_of(u" ") == std::u16string::npos) {
    return {std::u16string(kNotAvailable)};
  }
  return *read;
}

int64_t FanSpeed(InfoLine line) {
  const auto found = State().lines.find(line);
  return found == State().lines.end() ? 0 : found->second.fanSpeed;
}

void SampleTemperature() {
  auto* graph = Item(Row::TemperatureGraph).GetWidget<ui::CMiniGraph>();
  const int64_t degrees = BoardInformation().readValue(BoardValue::ProcessorTemperature);
  if (graph) graph->AppendSample(static_cast<uint16_t>(std::clamp<int64_t>(degrees, 0, kTemperatureScale)));
}

}  // namespace

std::u16string ReadLine(InfoLine line) { return ReadInfoLine(line).text; }

void ReadLiveLines() {
  for (const InfoLine line : kLiveLines) State().lines[line] = ReadInfoLine(line);
}

std::u16string ShownLine(InfoLine line) {
  const auto found = State().lines.find(line);
  return found == State().lines.end() ? std::u16string(kNotAvailable) : found->second.text;
}

// A still fan shows its still picture, a slow one turns at the slower pace.
void UpdatePlimFanIcons() {
  const auto& cells = Item(Row::FanCells).GetChildren();
  for (size_t cell = 0; cell < cells.size(); ++cell) {
    auto* icon = cells[cell]->GetChildren().front()->GetWidget<ui::CAnimatedImage>();
    if (!icon) continue;
    const int64_t rpm = FanSpeed(kFanCells[cell].line);
    if (rpm == 0) {
      icon->SetStillPicture(Picture::StillFan);
      icon->SetRunning(false);
      continue;
    }
    icon->SetStillPicture(std::nullopt);
    icon->SetFrameInterval(rpm < kSlowFanRpm ? ui::FrameInterval::SlowFan : ui::FrameInterval::FastFan);
    if (!icon->IsRunning()) icon->SetRunning(true);
  }
}

void StopFanIcons() {
  for (const PageTree& cell : Item(Row::FanCells).GetChildren()) {
    if (auto* icon = cell->GetChildren().front()->GetWidget<ui::CAnimatedImage>()) icon->SetRunning(false);
  }
}

void RefreshPlimFanGraph() {
  auto* graph = Item(Row::FanGraph).GetWidget<ui::CMiniGraph>();
  const ui::Size plot{kFanGraph.width - style::kFanGraphMarginX, kFanGraph.height - style::kFanGraphMarginY};
  if (graph) graph->SetFanPlot(PlotFanSettings(ActiveFanSettings(efi::FanType::Cpu), plot));
}

// The fan page, which lies over this one, may have changed the curve meanwhile.
void RefreshPlimModeSensors() {
  EasyMode& state = State();
  const InfoLine line = kRefreshedLines[state.refreshPosition];
  state.lines[line] = ReadInfoLine(line);
  if (++state.refreshPosition == std::size(kRefreshedLines)) {
    state.refreshPosition = 0;
    UpdatePlimFanIcons();
    SampleTemperature();
    state.lines[InfoLine::ProcessorTemperature] = ReadInfoLine(InfoLine::ProcessorTemperature);
  }
  state.root->Refresh();
  RefreshPlimFanGraph();
}

}  // namespace pages::easy_mode
