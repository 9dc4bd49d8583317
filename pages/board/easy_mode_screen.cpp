#include "pages/board/easy_mode_screen.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "pages/board/easy_mode_boot_list.h"
#include "pages/board/easy_mode_corner_lights.h"
#include "pages/board/easy_mode_memory_profile.h"
#include "pages/board/easy_mode_page.h"
#include "pages/board/easy_mode_readings.h"
#include "pages/board/easy_mode_tuning.h"
#include "pages/board/fan_tuning_page.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/mode_frame.h"
#include "pages/theme/easy_styles.h"
#include "pages/working_settings.h"
#include "uefi/platform/board_readings.h"
#include "uefi/protocol.h"
#include "ui/widgets/mini_graph.h"

namespace pages::easy_mode {
namespace {

constexpr int kInformationHeight = 126;
constexpr int kMemoryY = kTopY + kInformationHeight + kCardGap;
constexpr int kMemoryHeight = 190;
constexpr int kFansY = kMemoryY + kMemoryHeight + kCardGap;

constexpr ui::Size kTemperatureGraph{200, 80};
constexpr int kFanIconSize = 31;
constexpr int kFanCellHeight = 44;

constexpr ui::GraphOptions kTemperatureHistory{.fullScale = kTemperatureScale};

// The card has room for the six connectors and the M.2 slot.
constexpr size_t kDriveLinesShown = 7;

constexpr PageLayoutEntry Card(LayoutId id, int x, int y, int width, int height) {
  return {.id = id, .kind = WidgetKind::Page, .place = {x, y, width, height}, .style = style::kEasyCard};
}

constexpr PageLayoutEntry Words(LayoutId parent, Place place, Style style, Str text) {
  return {.parent = parent, .kind = WidgetKind::StaticText, .place = place, .style = style, .text = text};
}

constexpr PageLayoutEntry Heading(LayoutId parent, int x, int y, int width, Str text) {
  return Words(parent, {x, y, width, 22}, style::kEasyHeading, text);
}

constexpr PageLayoutEntry Caption(LayoutId parent, int x, int y, int width, Str text) {
  return Words(parent, {x, y, width, 18}, style::kEasyCaption, text);
}

constexpr PageLayoutEntry kLayout[] = {
    Card(Row::Information, kLeftX, kTopY, kLeftWidth, kInformationHeight),
    Heading(Row::Information, 14, 8, 296, Str::PlimInformation),
    Heading(Row::Information, 322, 8, 200, Str::PlimCpuTemperature),
    {.id = Row::TemperatureGraph,
     .parent = Row::Information,
     .kind = WidgetKind::MiniGraph,
     .place = {322, 36, kTemperatureGraph.width, kTemperatureGraph.height},
     .style = style::kTemperatureGraph},
    Words(Row::Information, {540, 12, 166, 16}, style::kEasySmallCaption, Str::PlimCpuVoltage),
    Words(Row::Information, {540, 66, 166, 16}, style::kEasySmallCaption, Str::PlimBoardTemperature),

    Card(Row::Memory, kLeftX, kMemoryY, kLeftWidth, kMemoryHeight),
    Heading(Row::Memory, 14, 8, 220, Str::PlimDramStatus),
    Heading(Row::Memory, 240, 8, 280, Str::PlimSataInformation),
    Heading(Row::Memory, 536, 8, 166, Str::PlimMemoryProfile),
    {.id = Row::ProfileList,
     .parent = Row::Memory,
     .kind = WidgetKind::DropDownList,
     .place = {536, 38, 166, 30},
     .style = style::kProfileList},
    {.id = Row::ProfileText,
     .parent = Row::Memory,
     .kind = WidgetKind::StaticText,
     .place = {536, 78, 166},
     .style = style::kEasyNote},

    Card(Row::Fans, kLeftX, kFansY, kLeftWidth, kBottomY - kFansY),
    Heading(Row::Fans, 14, 8, 300, Str::PlimFanProfile),
    {.id = Row::FanCells,
     .parent = Row::Fans,
     .kind = WidgetKind::VerticalList,
     .place = {14, 44, 340, 3 * kFanCellHeight}},
    {.parent = Row::Fans,
     .kind = WidgetKind::Button,
     .place = {14, 38 + kFanGraph.height - 30, 200},
     .style = style::kCardButton,
     .text = Str::PlimFanControl,
     .action = OpenFanTuningPage},
    Heading(Row::Fans, 392, 8, 300, Str::PlimFanGraphTitle),
    {.parent = Row::Fans,
     .kind = WidgetKind::StateImage,
     .place = {392, 38, kFanGraph.width, kFanGraph.height},
     .style = style::kPanel},
    {.id = Row::FanGraph,
     .parent = Row::Fans,
     .kind = WidgetKind::MiniGraph,
     .place = {392, 38, kFanGraph.width, kFanGraph.height},
     .style = style::kEasyFanGraph},

    Card(Row::Tuning, kRightX, kTopY, kRightWidth, kTuningHeight),
    Heading(Row::Tuning, 14, 8, kRightWidth - 28, Str::PlimTuning),
    Words(Row::Tuning, {14, 32, kRightWidth - 28}, style::kEasyNote, Str::PlimTuningText),
    {.parent = Row::Tuning,
     .kind = WidgetKind::Button,
     .place = {20, 104, 36, 60},
     .style = style::kPreviousProfile,
     .action = PreviousTuningProfile},
    {.id = Row::TuningPicture,
     .parent = Row::Tuning,
     .kind = WidgetKind::SlidingImage,
     .place = {(kRightWidth - 90) / 2, 94, 90, 80},
     .action = NextTuningProfile},
    {.parent = Row::Tuning,
     .kind = WidgetKind::Button,
     .place = {kRightWidth - 56, 104, 36, 60},
     .style = style::kNextProfile,
     .action = NextTuningProfile},
    {.id = Row::TuningName,
     .parent = Row::Tuning,
     .kind = WidgetKind::Button,
     .place = {40, 178, kRightWidth - 80, 28},
     .action = NextTuningProfile},
    {.id = Row::TuningCaption,
     .parent = Row::Tuning,
     .kind = WidgetKind::StaticText,
     .place = {14, 206, kRightWidth - 28, 18},
     .style = style::kEasyCaptionCentered},

    Card(Row::Boot, kRightX, kBootY, kRightWidth, kBootMenuY - kCardGap - kBootY),
    Heading(Row::Boot, 14, 8, 170, Str::PlimBootPriority),
    {.parent = Row::Boot,
     .kind = WidgetKind::Button,
     .place = {kRightWidth - 100, 8, 90, 22},
     .style = style::kSwitchAllButton,
     .text = Str::PlimSwitchAll,
     .action = ToggleBootListSize},
    Caption(Row::Boot, 14, 32, kRightWidth - 28, Str::PlimBootPriorityText),
    {.id = Row::BootList,
     .parent = Row::Boot,
     .kind = WidgetKind::ScrollList,
     .place = {10, kBootListTop, kRightWidth - 20, kBootMenuY - kCardGap - kBootY - kBootListTop - kCardGap},
     .style = style::kEasyBootList},

    {.kind = WidgetKind::Button,
     .place = {kRightX, kBootMenuY, kRightWidth, kBootMenuHeight},
     .style = style::kCardButton,
     .text = Str::PlimBootMenu,
     .action = OpenBootDevicePopup},
};

PageItemNode& AddLine(PageItemNode& parent, Place place, Style style, std::function<std::u16string()> text) {
  return AppendItem(parent, {.kind = WidgetKind::StaticText, .place = place, .style = style}).ShowText(std::move(text));
}

void AddInformationLines() {
  PageItemNode& card = Item(Row::Information);
  const auto labelled = [](Str label, std::u16string value) {
    return [label, value] { return engine::GetHiiString(label) + value; };
  };
  AddLine(card, {14, 32, 296, 18}, style::kEasyLine, [line = ReadLine(InfoLine::Identity)] { return line; });
  AddLine(card, {14, 50, 296, 36}, style::kEasyLine, [line = ReadLine(InfoLine::ProcessorName)] { return line; });
  AddLine(card, {14, 86, 296, 18}, style::kEasyLine, labelled(Str::PlimSpeed, ReadLine(InfoLine::ProcessorSpeed)));
  AddLine(card, {14, 104, 296, 18}, style::kEasyLine, labelled(Str::PlimMemory, ReadLine(InfoLine::Memory)));

  AddLine(card, {422, 8, 100, 22}, style::kEasyReading, [] { return ShownLine(InfoLine::ProcessorTemperature); });
  AddLine(card, {540, 30, 166, 28}, style::kEasyValue, [] { return ShownLine(InfoLine::CoreVoltage); });
  AddLine(card, {540, 84, 166, 28}, style::kEasyValue, [] { return ShownLine(InfoLine::BoardTemperature); });
}

// Without the Setup variable's say the drives are listed; in RAID mode the connectors say nothing of the disks.
bool ShowsDrives() {
  const auto* setup = WorkingSettings<efi::SetupVariable>();
  return !setup || setup->sataMode != efi::SataMode::Raid;
}

void AddMemoryAndDriveLines() {
  PageItemNode& card = Item(Row::Memory);
  const BoardInformationTable& board = BoardInformation();
  constexpr int kLineHeight = 20;
  // Without the board's word on its modules a slot's line ends before its value.
  const std::u16string unknownModule(Locate<efi::MemoryModuleProtocol>() ? u"" : kNotAvailable);
  for (size_t slot = 0; slot < board.memorySlots; ++slot) {
    const int y = 36 + static_cast<int>(slot) * kLineHeight;
    AddLine(card, {14, y, 220, kLineHeight}, style::kEasyListLine,
            [line = board.formatMemorySlotLine(slot) + unknownModule] { return line; });
  }
  if (!ShowsDrives()) return;
  for (size_t entry = 0; entry < std::min(board.storageEntries, kDriveLinesShown); ++entry) {
    const int y = 36 + static_cast<int>(entry) * kLineHeight;
    AddLine(card, {240, y, 290, kLineHeight}, style::kEasyListLine,
            [entry] { return std::u16string(BoardInformation().getStorageLine(entry)); });
  }
}

void BuildPlimFanGrid() {
  PageItemNode& cells = Item(Row::FanCells);
  const size_t count = std::min(BoardInformation().easyModeFans, std::size(kFanCells));
  for (size_t fan = 0; fan < count; ++fan) {
    const FanCell& cell = kFanCells[fan];
    PageItemNode& row =
        AppendItem(cells, {.kind = WidgetKind::Page, .place = {.width = 340, .height = kFanCellHeight}});
    AppendItem(row, {.kind = WidgetKind::AnimatedImage, .place = {0, 6, kFanIconSize, kFanIconSize}});
    AppendItem(row, {.kind = WidgetKind::StaticText, .place = {44, 12, 130, 20}, .style = style::kFanLine})
        .SetText(cell.name);
    AddLine(row, {180, 12, 150, 20}, style::kFanLine, [line = cell.line] { return ShownLine(line); });
  }
}

}  // namespace

void BuildPlimModePageTree() {
  const ModeFrame frame = BuildModeFrame(Str::PlimModeTitle);
  PageItemNode& root = *frame.root;
  State().root = frame.root;
  AppendLayout(root, kLayout);
  Item(Row::Tuning).record.access = [] {
    return State().bootListExpanded ? ui::EnableState::Hidden : ui::EnableState::Normal;
  };
  AddBottomBar(root, {{Str::PlimDefaults, OnLoadOptimizedDefaultsKey},
                      {Str::PlimSaveAndExit, OnSaveKey},
                      {Str::PlimAdvancedMode, LeavePlimModePage}});
  AddCornerLights(root);
  Item(Row::TemperatureGraph).Restyle({{Attribute::GraphOptions, &kTemperatureHistory}});
  Item(Row::ProfileList).record.onActivate = OnMemoryProfileChanged;
  Item(Row::ProfileText).ShowText([] {
    return State().profileText.value_or(engine::GetHiiString(Str::MemoryProfileDisabled));
  });
  Item(Row::BootList).ShowValue(ValueKind::Order, [] { return State().bootOrder; }).record.onActivate = OnBootListEvent;
  root.record.onTick = RefreshPlimModeSensors;
  root.record.onCancel = OpenDiscardToFrontPageDialog;
  AddInformationLines();
  AddMemoryAndDriveLines();
  BuildPlimFanGrid();
}

}  // namespace pages::easy_mode
