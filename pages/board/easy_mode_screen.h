// The easy mode's screen, as its parts share it: the rows that they reach, the places of the cards that they move or
// draw into, and the screen's state for as long as a run lasts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pages/board/system_info.h"
#include "pages/page_item.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "uefi/platform/setup_variable.h"
#include "ui/widgets/widget_value.h"

namespace pages::easy_mode {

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

inline constexpr int kCardGap = 6;
inline constexpr int kLeftX = 8;
inline constexpr int kLeftWidth = 716;
inline constexpr int kRightX = kLeftX + kLeftWidth + kCardGap;
inline constexpr int kRightWidth = *kWholeScreen.width - kRightX - kLeftX;
inline constexpr int kTopY = 84;
inline constexpr int kBottomY = 694;

inline constexpr int kTuningHeight = 228;
inline constexpr int kBootMenuHeight = 40;
inline constexpr int kBootMenuY = kBottomY - kBootMenuHeight;
inline constexpr int kBootY = kTopY + kTuningHeight + kCardGap;
inline constexpr int kBootListTop = 58;

inline constexpr ui::Size kFanGraph{300, 200};

// The temperature graph's top edge, in °C.
inline constexpr uint16_t kTemperatureScale = 100;

// The fans that the cells show, top down.
struct FanCell {
  InfoLine line;
  Str name;
};
inline constexpr FanCell kFanCells[] = {
    {InfoLine::CpuFan, Str::PlimCpuFan},
    {InfoLine::Chassis1Fan, Str::PlimChassisFan1},
    {InfoLine::Chassis2Fan, Str::PlimChassisFan2},
};

struct EasyMode {
  PageTree root;
  std::map<InfoLine, SystemInfoLine> lines;
  size_t refreshPosition = 0;  // In kRefreshedLines.
  ui::ItemOrder bootOrder;
  efi::TuningMode tuning = efi::TuningMode::Normal;
  std::optional<efi::TuningMode> shownTuning;
  std::vector<Str> profileOptions;
  size_t profileIndex = 0;
  std::optional<std::u16string> profileText;  // The board's description of its profile; none when it is off.
  bool bootListExpanded = false;
};

inline EasyMode& State() { return RunState<EasyMode>(); }
inline PageItemNode& Item(LayoutId id) { return (*State().root)[id]; }

// The whole screen, with its lines read once; its settings and readings are filled in when it is shown.
void BuildPlimModePageTree();

}  // namespace pages::easy_mode
