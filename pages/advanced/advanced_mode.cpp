#include "pages/advanced/advanced_mode.h"

#include "pages/advanced/monitor_panel.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board/easy_mode_page.h"
#include "pages/board/fan_tuning_page.h"
#include "pages/dialogs/change_review.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/favorites/tree_map_page.h"
#include "pages/mode_frame.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/advanced_styles.h"
#include "pages/theme/monitor_styles.h"

namespace pages {
namespace {

enum class Row { Frame, PageArea, Tabs, Help, Monitor };

constexpr Place kTopButton{.height = 24};

constexpr PageLayoutEntry kTopButtons[] = {
    {.kind = WidgetKind::Button,
     .place = kTopButton,
     .style = style::kFavoritesButton,
     .text = Str::FavoritesButton,
     .hint = Str::FavoritesHint,
     .action = OpenTreeMapPage},
    {.kind = WidgetKind::Button,
     .place = kTopButton,
     .style = style::kFanButton,
     .text = Str::FanControlButton,
     .hint = Str::FanControlHint,
     .action = OpenFanTuningPage},
    {.kind = WidgetKind::Button,
     .place = kTopButton,
     .style = style::kHotKeysButton,
     .text = Str::HotKeysButton,
     .hint = Str::HotKeysHint,
     .action = ShowGeneralHelp},
};

// The page area comes before the tabs, so that the Tab key leads into the page.
constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Frame, .kind = WidgetKind::SetupPage, .place = {0, 81, 1024, 607}},
    {.id = Row::PageArea,
     .parent = Row::Frame,
     .kind = WidgetKind::Page,
     .place = {0, 30, 837, 466},
     .style = style::kPageArea},
    {.parent = Row::Frame, .kind = WidgetKind::StateImage, .place = {0, 29, 837, 1}, .style = style::kLine},
    {.id = Row::Tabs,
     .parent = Row::Frame,
     .kind = WidgetKind::HorizontalList,
     .place = {44, 0, 749, 29},
     .style = style::kTabStrip},
    {.parent = Row::Frame, .kind = WidgetKind::StateImage, .place = {0, 502, 837, 105}, .style = style::kSurface},
    {.parent = Row::Frame, .kind = WidgetKind::StateImage, .place = {11, 518, 26, 26}, .picture = Picture::HelpIcon},
    {.id = Row::Help,
     .parent = Row::Frame,
     .kind = WidgetKind::StaticText,
     .place = {50, 514, 777, 90},
     .style = style::kHelpLine},
    {.id = Row::Monitor,
     .kind = WidgetKind::Page,
     .place = {*kWholeScreen.width - style::kMonitorPanelWidth, 80, style::kMonitorPanelWidth, 608},
     .style = style::kMonitorPanel},
};

struct AdvancedMode {
  PageTree root;
  PageItemNode* tabs = nullptr;
  PageItemNode* pageArea = nullptr;
  PageItemNode* help = nullptr;
};

AdvancedMode& State() { return RunState<AdvancedMode>(); }

void BuildAdvancedModeTree() {
  const ModeFrame frame = BuildModeFrame(Str::AdvancedModeTitle);
  PageItemNode& root = *frame.root;
  AppendLayout(*frame.topButtons, kTopButtons);
  AppendLayout(root, kLayout);
  BuildHardwareMonitorPanel(root[Row::Monitor]);
  AddBottomBar(root, {{Str::LastModifiedButton, OnLastModifiedButton}, {Str::PlimModeButton, OnPlimModeKey}});
  root.record.onCancel = [] { NavigateBackOrExit(BackRequest::User); };
  root.record.onTick = TickRefreshIntervals;
  State() = {frame.root, &root[Row::Tabs], &root[Row::PageArea], &root[Row::Help]};
}

}  // namespace

void ShowAdvancedMode(AdvancedModePage page) {
  const bool isFirst = !IsAdvancedModeBuilt();
  if (isFirst) BuildAdvancedModeTree();
  ShowPageTree(*State().root);
  isFirst || page == AdvancedModePage::Start ? StartPageNavigation() : ReopenSetupPage();
}

bool IsAdvancedModeBuilt() { return State().root != nullptr; }

bool IsAdvancedModeOnScreen() { return State().root && TopScreen() == State().root.get(); }

PageItemNode& GetTabStrip() { return *State().tabs; }
PageItemNode& GetPageArea() { return *State().pageArea; }
void ShowHelp(std::u16string text) { State().help->SetText(std::move(text)); }

}  // namespace pages
