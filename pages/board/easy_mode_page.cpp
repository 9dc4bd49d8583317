#include "pages/board/easy_mode_page.h"

#include <algorithm>
#include <map>

#include "engine/boot/boot_entries.h"
#include "engine/boot/boot_options.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/ifr/hii_parse.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board/board_values.h"
#include "pages/board/fan_control.h"
#include "pages/board/fan_plot.h"
#include "pages/board/fan_tuning_page.h"
#include "pages/board/system_info.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/front/device_icons.h"
#include "pages/mode_frame.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/easy_styles.h"
#include "pages/working_settings.h"
#include "uefi/log.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "ui/widgets/animated_image.h"
#include "ui/widgets/mini_graph.h"
#include "ui/widgets/scroll_container.h"
#include "ui/widgets/sliding_image.h"

namespace pages {
namespace {

using efi::MemoryProfileSupport;
using efi::TuningMode;

enum class Row {
  Information,
  TemperatureGraph,
  Memory,
  ProfileList,
  ProfileText,
  Fans,
  FanCells,
  FanGraph,
  Tuning,
  TuningPicture,
  TuningName,
  TuningCaption,
  Boot,
  BootList,
  LowerCornerLight,
  UpperCornerLight,
};

constexpr int kCardGap = 6;
constexpr int kLeftX = 8;
constexpr int kLeftWidth = 716;
constexpr int kRightX = kLeftX + kLeftWidth + kCardGap;
constexpr int kRightWidth = *kWholeScreen.width - kRightX - kLeftX;
constexpr int kTopY = 84;
constexpr int kBottomY = 694;

constexpr int kInformationHeight = 126;
constexpr int kMemoryY = kTopY + kInformationHeight + kCardGap;
constexpr int kMemoryHeight = 190;
constexpr int kFansY = kMemoryY + kMemoryHeight + kCardGap;

constexpr int kTuningHeight = 228;
constexpr int kBootMenuHeight = 40;
constexpr int kBootMenuY = kBottomY - kBootMenuHeight;
constexpr int kBootY = kTopY + kTuningHeight + kCardGap;
constexpr int kBootListTop = 58;

constexpr ui::Size kTemperatureGraph{200, 80};
constexpr ui::Size kFanGraph{300, 200};
constexpr int kFanIconSize = 31;
constexpr int kFanCellHeight = 44;

// The graph's top edge, in °C.
constexpr uint16_t kTemperatureScale = 100;
constexpr int64_t kSlowFanRpm = 1000;
// The list's positions are counted in a byte.
constexpr size_t kMostBootRows = 255;

constexpr ui::GraphOptions kTemperatureHistory{.fullScale = kTemperatureScale};

struct TuningProfile {
  Str name;
  std::optional<Str> caption;
  Picture picture;
  ui::Color color;
};

// By TuningMode.
constexpr TuningProfile kProfiles[] = {
    {Str::TuningPowerSaving, Str::PlimEnergySaving, Picture::PowerSavingProfile, 0xFF6CE55A},
    {Str::TuningNormal, Str::PlimQuiet, Picture::NormalProfile, 0xFFFFFFFF},
    {Str::TuningOptimal, Str::PlimPerformance, Picture::OptimalProfile, 0xFFFF0037},
    {Str::TuningCustomized, std::nullopt, Picture::CustomizedProfile, 0xFF1CECFE},
};
static_assert(std::size(kProfiles) == static_cast<size_t>(TuningMode::Customized) + 1);

struct FanCell {
  InfoLine line;
  Str name;
};
constexpr FanCell kFanCells[] = {
    {InfoLine::CpuFan, Str::PlimCpuFan},
    {InfoLine::Chassis1Fan, Str::PlimChassisFan1},
    {InfoLine::Chassis2Fan, Str::PlimChassisFan2},
};

// The page timer reads one of these again at each tick, in this order; after the last it samples the processor's
// temperature.
constexpr InfoLine kRefreshedLines[] = {InfoLine::CpuFan, InfoLine::Chassis1Fan, InfoLine::Chassis2Fan,
                                        InfoLine::CoreVoltage, InfoLine::BoardTemperature};
// All that the page reads while it is shown.
constexpr InfoLine kLiveLines[] = {InfoLine::CpuFan,      InfoLine::Chassis1Fan,      InfoLine::Chassis2Fan,
                                   InfoLine::CoreVoltage, InfoLine::BoardTemperature, InfoLine::ProcessorTemperature};

// Lights that run along the footer's rule and over the header's stripes, each a cycle of pictures.
struct CornerLight {
  Row row;
  Picture firstFrame;
};
constexpr CornerLight kCornerLights[] = {{Row::LowerCornerLight, Picture::LowerCornerLight},
                                         {Row::UpperCornerLight, Picture::UpperCornerLight}};
constexpr uint16_t kCornerLightFrames = 28;
constexpr ui::Size kCornerLightSize{370, 80};

// The card has room for the six connectors and the M.2 slot.
constexpr size_t kDriveLinesShown = 7;

struct EasyMode {
  PageTree root;
  std::map<InfoLine, SystemInfoLine> lines;
  size_t refreshPosition = 0;  // In kRefreshedLines.
  ui::ItemOrder bootOrder;
  TuningMode tuning = TuningMode::Normal;
  std::optional<TuningMode> shownTuning;
  std::vector<Str> profileOptions;
  size_t profileIndex = 0;
  std::u16string profileText;
  bool bootListExpanded = false;
};

EasyMode& State() { return RunState<EasyMode>(); }
PageItemNode& Item(LayoutId id) { return (*State().root)[id]; }

// Readings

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

std::u16string ReadLine(InfoLine line) { return ReadInfoLine(line).text; }

void ReadLiveLines() {
  for (const InfoLine line : kLiveLines) State().lines[line] = ReadInfoLine(line);
}

std::u16string ShownLine(InfoLine line) {
  const auto found = State().lines.find(line);
  return found == State().lines.end() ? std::u16string(kNotAvailable) : found->second.text;
}

int64_t FanSpeed(InfoLine line) {
  const auto found = State().lines.find(line);
  return found == State().lines.end() ? 0 : found->second.fanSpeed;
}

// A still fan shows its still picture, a slow one turns at the slower pace.
void UpdateFanIcons() {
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

void StartCornerLights() {
  for (const auto& [row, firstFrame] : kCornerLights) {
    auto* light = Item(row).GetWidget<ui::CAnimatedImage>();
    if (!light) continue;
    light->SetFrameInterval(ui::FrameInterval::Steady);
    light->SetStepCallback([light, first = static_cast<uint16_t>(firstFrame)](uint64_t step) {
      light->SetStillPicture(ui::ImageSource(ui::kUiImageFile, first + step % kCornerLightFrames));
    });
    light->SetStillPicture(firstFrame);
    light->SetRunning(true);
  }
}

void StopCornerLights() {
  for (const CornerLight& corner : kCornerLights) {
    if (auto* light = Item(corner.row).GetWidget<ui::CAnimatedImage>()) light->SetRunning(false);
  }
}

void SampleTemperature() {
  auto* graph = Item(Row::TemperatureGraph).GetWidget<ui::CMiniGraph>();
  const int64_t degrees = BoardInformation().readValue(BoardValue::ProcessorTemperature);
  if (graph) graph->AppendSample(static_cast<uint16_t>(std::clamp<int64_t>(degrees, 0, kTemperatureScale)));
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
    UpdateFanIcons();
    SampleTemperature();
    state.lines[InfoLine::ProcessorTemperature] = ReadInfoLine(InfoLine::ProcessorTemperature);
  }
  state.root->Refresh();
  RefreshPlimFanGraph();
}

// Tuning presets

// Some platforms cannot save power by the memory settings, so their presets start at Normal.
bool IsPowerSavingOffered() {
  const auto platform = ReadBoardPlatformCode();
  return !(platform && platform->code == efi::PlatformCode::NetworkChannelAFirst) && !IsFamily17Model8();
}

// The arrows go round the presets; Customized is only ever reached by changing the memory settings by hand.
constexpr size_t kPresetCount = static_cast<size_t>(TuningMode::Customized);

// From Customized the next preset is the first and the previous one the last.
TuningMode Step(TuningMode mode, int direction) {
  const size_t first = IsPowerSavingOffered() ? 0 : 1;
  const size_t span = kPresetCount - first;
  if (mode >= TuningMode::Customized) return static_cast<TuningMode>(direction > 0 ? first : kPresetCount - 1);
  const size_t current = std::max<size_t>(static_cast<size_t>(mode), first) - first;
  return static_cast<TuningMode>(first + (current + span + direction) % span);
}

void ShowTuningProfile() {
  const TuningMode mode = State().tuning;
  const TuningProfile& profile = kProfiles[static_cast<size_t>(mode)];
  const bool slides = State().shownTuning && *State().shownTuning != mode;
  State().shownTuning = mode;
  Item(Row::TuningName).SetText(profile.name).Restyle(style::ProfileName(profile.color));
  if (profile.caption) {
    Item(Row::TuningCaption).SetText(*profile.caption);
  } else {
    Item(Row::TuningCaption).SetText(u"");
  }
  Item(Row::TuningPicture).Restyle({{Attribute::NormalPicture, profile.picture}});
  if (auto* picture = Item(Row::TuningPicture).GetWidget<ui::CSlidingImage>(); picture && slides) {
    picture->StartSlide();
  }
}

void ChooseTuningProfile(int direction) {
  State().tuning = Step(State().tuning, direction);
  SetOcModeSetting(State().tuning);
  ShowTuningProfile();
}

void NextTuningProfile() { ChooseTuningProfile(1); }
void PreviousTuningProfile() { ChooseTuningProfile(-1); }

void ReadTuningProfileState() {
  CheckOcmrSettingsChanged();
  const OcModeSetting setting = GetOcModeSetting();
  State().tuning = std::min(setting.value, static_cast<TuningMode>(setting.count - 1));
}

// Memory profiles

efi::MemoryProfileProtocol* MemoryProfiles() { return Locate<efi::MemoryProfileProtocol>(); }

std::vector<Str> ProfileOptions(MemoryProfileSupport support) {
  using enum MemoryProfileSupport;
  switch (support) {
    case Profile1:
      return {Str::MemoryProfile1, Str::MemoryProfileDisabled};
    case Profile2:
      return {Str::MemoryProfile2, Str::MemoryProfileDisabled};
    case Both:
      return {Str::MemoryProfile1, Str::MemoryProfile2, Str::MemoryProfileDisabled};
    default:
      return {Str::MemoryProfileDisabled};
  }
}

efi::MemoryProfile StoredProfileOf(Str option) {
  if (option == Str::MemoryProfile1) return efi::MemoryProfile::Profile1;
  if (option == Str::MemoryProfile2) return efi::MemoryProfile::Profile2;
  return efi::MemoryProfile::Auto;
}

// The board describes its active profile; without one the text says that the profiles are off.
void DescribeMemoryProfile() {
  efi::MemoryProfileProtocol* profiles = MemoryProfiles();
  const std::u16string disabled = engine::GetHiiString(Str::MemoryProfileDisabled);
  const bool isOff = State().profileOptions[State().profileIndex] == Str::MemoryProfileDisabled;
  if (isOff || !profiles) {
    State().profileText = disabled;
    return;
  }
  const std::u16string_view text(profiles->description, std::size(profiles->description));
  State().profileText = std::u16string(text.substr(0, text.find(u'\0')));
}

void InitMemoryProfileItem() {
  efi::MemoryProfileProtocol* profiles = MemoryProfiles();
  State().profileOptions = ProfileOptions(profiles ? profiles->GetSupport() : MemoryProfileSupport::None);
  const size_t disabled = State().profileOptions.size() - 1;
  uint8_t current = efi::kNoMemoryProfile;
  if (profiles && Failed(profiles->GetCurrent(&current))) current = efi::kNoMemoryProfile;
  State().profileIndex = current == efi::kNoMemoryProfile ? disabled : std::min<size_t>(current, disabled);
  DescribeMemoryProfile();

  std::vector<std::u16string> names;
  for (const Str option : State().profileOptions) names.push_back(engine::GetHiiString(option));
  Item(Row::ProfileList).SetOptions(std::move(names)).record.value = [] { return uint64_t{State().profileIndex}; };
}

void OnMemoryProfileChanged(const ui::WidgetEvent& event) {
  if (event.Number() >= State().profileOptions.size()) return;
  State().profileIndex = event.Number();
  if (efi::MemoryProfileProtocol* profiles = MemoryProfiles()) {
    if (const Status status = profiles->Select(static_cast<uint8_t>(State().profileIndex)); Failed(status)) {
      Log("memory profile not selected: {}", status);
    }
  }
  if (auto* memory = WorkingSettings<efi::MemorySettingsVariable>()) {
    memory->profile = StoredProfileOf(State().profileOptions[State().profileIndex]);
    engine::Changes().settingsChanged = true;
    engine::Changes().resetRequired = true;
  }
  DescribeMemoryProfile();
  State().root->Refresh();
}

// Boot order

PageItemNode& AddBootRow(PageItemNode& list, uint16_t number, const engine::BootOptionRecord& option) {
  return list.AppendChild(WidgetKind::Button, style::kEasyBootRow)
      .Restyle({{Attribute::NormalIcon, PictureOf(GetBootOptionIconIndex(number))}})
      .SetText(engine::GetBootOptionName(option).value_or(OptionVariable(kBootOptionPrefix, number).name));
}

bool IsListed(uint16_t number) {
  return std::find(State().bootOrder.begin(), State().bootOrder.end(), number) != State().bootOrder.end();
}

// The markers of disabled options and the hidden options have no row, and an option that the order names twice has
// one.
void BuildPlimBootList() {
  PageItemNode& list = Item(Row::BootList);
  list.RemoveChildren();
  State().bootOrder.clear();
  engine::OptionTable& options = engine::BootOptions();
  for (const uint16_t number : engine::WorkingWords(engine::kBootOrderVariable)) {
    if (State().bootOrder.size() == kMostBootRows) break;
    const engine::BootOptionRecord* option = options.Find(number);
    if (number == options.disabledMarker || !option || options.IsHidden(number) || IsListed(number)) continue;
    State().bootOrder.push_back(number);
    AddBootRow(list, number, *option);
  }
}

// The rows take the places that rows had before, so that markers, hidden options and whatever lies beyond the list
// keep theirs.
void StorePlimBootOrder(const ui::ItemOrder& shown) {
  std::vector<uint16_t> order = engine::WorkingWords(engine::kBootOrderVariable);
  auto next = shown.begin();
  for (uint16_t& number : order) {
    if (next == shown.end()) break;
    if (IsListed(number)) number = *next++;
  }
  State().bootOrder = shown;
  if (const Status status = engine::WorkingVariables().Assign(engine::kBootOrderVariable, ElementBytes(order));
      Failed(status)) {
    Log("boot order not kept: {}", status);
    return;
  }
  engine::Changes().settingsChanged = true;
}

void OnBootListEvent(const ui::WidgetEvent& event) {
  if (const auto* order = std::get_if<ui::ItemOrder>(&event.value); order && order->size() == State().bootOrder.size())
    StorePlimBootOrder(*order);
}

void ToggleBootListSize() {
  const bool expanded = State().bootListExpanded = !State().bootListExpanded;
  const int bootY = expanded ? kTopY : kBootY;
  MoveTo(Item(Row::Boot), {.y = bootY, .height = kBootMenuY - kCardGap - bootY});
  MoveTo(Item(Row::BootList), {.height = kBootMenuY - kCardGap - bootY - kBootListTop - kCardGap});
  State().root->Refresh();
  if (auto* list = Item(Row::BootList).GetWidget<ui::CScrollContainer>()) list->ResetScroll();
}

// The screen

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

// Over the header and the bottom bar.
constexpr PageLayoutEntry kCornerLayout[] = {
    {.id = Row::LowerCornerLight,
     .kind = WidgetKind::AnimatedImage,
     .place = {0, *kWholeScreen.height - kCornerLightSize.height, kCornerLightSize.width, kCornerLightSize.height}},
    {.id = Row::UpperCornerLight,
     .kind = WidgetKind::AnimatedImage,
     .place = {*kWholeScreen.width - kCornerLightSize.width, 0, kCornerLightSize.width, kCornerLightSize.height}},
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

void AddFanCells() {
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
  AppendLayout(root, kCornerLayout);
  Item(Row::TemperatureGraph).Restyle({{Attribute::GraphOptions, &kTemperatureHistory}});
  Item(Row::ProfileList).record.onActivate = OnMemoryProfileChanged;
  Item(Row::ProfileText).ShowText([] { return State().profileText; });
  Item(Row::BootList).ShowValue(ValueKind::Order, [] { return State().bootOrder; }).record.onActivate = OnBootListEvent;
  root.record.onTick = RefreshPlimModeSensors;
  root.record.onCancel = OpenDiscardToFrontPageDialog;
  AddInformationLines();
  AddMemoryAndDriveLines();
  AddFanCells();
}

void PreparePlimModePage() {
  BuildStorageList();
  ReadLiveLines();
  BuildPlimModePageTree();
}

// What the page reads of the working copy each time that it is shown.
void ReadPlimModeSettings() {
  BuildPlimBootList();
  InitMemoryProfileItem();
  ReadTuningProfileState();
}

}  // namespace

void ShowPlimModePage() {
  if (!State().root) PreparePlimModePage();
  ReadPlimModeSettings();
  ShowPageTree(*State().root);
  LoadFanSettings();
  RefreshPlimFanGraph();
  ShowTuningProfile();
  UpdateFanIcons();
  StartCornerLights();
  Log("easy mode shown");
}

void FollowPlimModeSettings() {
  if (!State().root || CurrentPage() != State().root.get()) return;
  ReadPlimModeSettings();
  ShowTuningProfile();
  State().root->Refresh();
  if (IsPlimModeOnScreen()) RebuildFocusList();
}

void LeavePlimModePage() {
  if (!IsPlimModeOnScreen()) return;
  StopFanIcons();
  SetOcModeSetting(State().tuning);
  ShowAdvancedMode();
  StopCornerLights();
}

bool IsPlimModeOnScreen() { return State().root && TopScreen() == State().root.get(); }

void OnPlimModeKey() {
  if (IsPlimModeOnScreen()) return LeavePlimModePage();
  if (IsAdvancedModeOnScreen() && MayLeaveSetupPage()) ShowPlimModePage();
}

// A driver that sends its forms wants to see them, so it gets the advanced mode whatever Setup says. Each entry
// begins at the start page, also under the easy mode, where F7 leads.
void ShowStartMode() {
  const auto* setup = WorkingSettings<efi::SetupVariable>();
  const bool easy = setup && setup->startInEasyMode && !forms::CurrentSendFormScope();
  if (!easy || IsAdvancedModeBuilt()) ShowAdvancedMode(AdvancedModePage::Start);
  if (easy) ShowPlimModePage();
}

}  // namespace pages
