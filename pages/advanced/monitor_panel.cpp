#include "pages/advanced/monitor_panel.h"

#include "pages/board/system_info.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/theme/monitor_styles.h"
#include "ui/application.h"

namespace pages {
namespace {

struct MonitorRow {
  InfoLine line;
  Str label;
  Str value;
};

struct MonitorSection {
  Str heading;
  std::span<const MonitorRow> rows;
};

constexpr MonitorRow kCpuRows[] = {
    {InfoLine::ProcessorSpeed, Str::MonitorCpuFrequency, Str::MonitorCpuFrequencyValue},
    {InfoLine::ProcessorTemperature, Str::MonitorTemperature, Str::MonitorTemperatureValue},
    {InfoLine::BaseClock, Str::MonitorApuFrequency, Str::MonitorApuFrequencyValue},
    {InfoLine::ProcessorRatio, Str::MonitorRatio, Str::MonitorRatioValue},
    {InfoLine::CoreVoltage, Str::MonitorCoreVoltage, Str::MonitorCoreVoltageValue},
};
constexpr MonitorRow kMemoryRows[] = {
    {InfoLine::MemorySpeed, Str::MonitorMemoryFrequency, Str::MonitorMemoryFrequencyValue},
    {InfoLine::MemoryVoltage, Str::MonitorMemoryVoltage, Str::MonitorMemoryVoltageValue},
    {InfoLine::MemorySize, Str::MonitorCapacity, Str::MonitorCapacityValue},
};
constexpr MonitorRow kVoltageRows[] = {
    {InfoLine::Rail12V, Str::Monitor12V, Str::Monitor12VValue},
    {InfoLine::Rail5V, Str::Monitor5V, Str::Monitor5VValue},
    {InfoLine::Rail3V3, Str::Monitor3V3, Str::Monitor3V3Value},
};
constexpr MonitorSection kSections[] = {
    {Str::MonitorCpu, kCpuRows}, {Str::MonitorMemory, kMemoryRows}, {Str::MonitorVoltage, kVoltageRows}};

constexpr int kMargin = 14;
constexpr int kContentWidth = style::kMonitorPanelWidth - 2 * kMargin;
constexpr int kTitleHeight = 40;
constexpr int kSectionHeight = 30;
constexpr int kRowHeight = 28;
constexpr int kSectionGap = 14;
constexpr int kStripeInset = 6;

struct Monitor {
  std::vector<std::pair<InfoLine, PageItemNode*>> values;  // In the order in which they are refreshed.
  size_t next = 0;
};

Monitor& State() { return RunState<Monitor>(); }

void ShowReading(InfoLine line, PageItemNode& value) {
  if (const auto reading = BoardInformation().formatSystemInfoLine(line)) value.SetText(reading->text);
}

int AddSection(PageItemNode& panel, const MonitorSection& section, int y) {
  AppendItem(panel, {.kind = WidgetKind::StaticText,
                     .place = {kMargin, y, kContentWidth, kSectionHeight},
                     .style = style::kMonitorSection,
                     .text = section.heading});
  y += kSectionHeight;
  for (size_t index = 0; index < section.rows.size(); ++index, y += kRowHeight) {
    const MonitorRow& row = section.rows[index];
    if (index % 2 == 0) {
      AppendItem(panel, {.kind = WidgetKind::StateImage,
                         .place = {kMargin - kStripeInset, y, kContentWidth + 2 * kStripeInset, kRowHeight},
                         .style = style::kMonitorStripe});
    }
    AppendItem(panel, {.kind = WidgetKind::StaticText,
                       .place = {kMargin, y, kContentWidth, kRowHeight},
                       .style = style::kMonitorLabel,
                       .text = row.label});
    PageItemNode& value = AppendItem(panel, {.kind = WidgetKind::StaticText,
                                             .place = {kMargin, y, kContentWidth, kRowHeight},
                                             .style = style::kMonitorValue,
                                             .text = row.value});
    State().values.emplace_back(row.line, &value);
  }
  return y;
}

}  // namespace

void BuildHardwareMonitorPanel(PageItemNode& panel) {
  State() = {};
  AppendItem(panel, {.kind = WidgetKind::StaticText,
                     .place = {kMargin, 0, kContentWidth, kTitleHeight},
                     .style = style::kMonitorTitle,
                     .text = Str::HardwareMonitor});
  AppendItem(
      panel,
      {.kind = WidgetKind::StateImage, .place = {kMargin, kTitleHeight, kContentWidth, 1}, .style = style::kLine});
  int y = kTitleHeight + kSectionGap / 2;
  for (const MonitorSection& section : kSections) {
    if (&section != &kSections[0]) {
      AppendItem(panel, {.kind = WidgetKind::StateImage,
                         .place = {kMargin, y + kSectionGap / 2, kContentWidth, 1},
                         .style = style::kLine});
      y += kSectionGap;
    }
    y = AddSection(panel, section, y);
  }
  // The first frame shows every reading; from then on one row is read again at each tick.
  for (const auto& [line, node] : State().values) ShowReading(line, *node);
  panel.record.onTick = RefreshMonitorPanel;
}

void RefreshMonitorPanel() {
  Monitor& monitor = State();
  if (monitor.values.empty() || ui::GetApplication().IsPointerActive()) return;
  if (monitor.next >= monitor.values.size()) monitor.next = 0;
  const auto& [line, node] = monitor.values[monitor.next++];
  ShowReading(line, *node);
}

}  // namespace pages
