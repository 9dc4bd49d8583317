#include "pages/board/fan_tuning_page.h"

#include "engine/base/format.h"
#include "pages/board/fan_control.h"
#include "pages/board/fan_editor.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/theme/fan_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

using efi::FanControlMode;
using efi::FanPreset;
using ui::EnableState;

enum class Row {
  Grid,
  FanPanel,
  Selectors,
  ModeRow,
  ModeSwitch,
  GraphArea,
  PresetBar,
  FanOff,
  FanOffLabel,
  Buttons,
  Undo,
  Apply,
};

struct PresetButton {
  FanPreset preset;
  Str text;
  int x;
};

// The presets are also the ids of their buttons.
constexpr PresetButton kPresetButtons[] = {
    {FanPreset::Standard, Str::FanStandard, 0}, {FanPreset::Silent, Str::FanSilent, 83},
    {FanPreset::Turbo, Str::FanTurbo, 168},     {FanPreset::FullSpeed, Str::FanFullSpeed, 253},
    {FanPreset::Manual, Str::FanManual, 338},
};

constexpr Str kFanNames[efi::kFanHeaders] = {Str::CpuFan, Str::ChassisFan1, Str::ChassisFan2};

constexpr ui::Rect kGraphArea = ui::Rect::At({325, 244}, {515, 266});
constexpr ui::Rect kPlot = kGraphArea.Grown(-style::kFanPlotMargin);

struct FanPage {
  PageTree root;
  std::vector<FanEditor> fans;  // By header; empty until the graphs have their widgets.
  size_t selected = 0;
  bool choosingFan = false;  // While a selector has the focus, everything about the selected fan is disabled.
  bool canApply = false;
};

FanPage& State() { return RunState<FanPage>(); }
PageItemNode& Item(LayoutId id) { return (*State().root)[id]; }
FanEditor& SelectedFan() { return State().fans[State().selected]; }

void UpdatePage() {
  size_t header = 0;
  for (const PageTree& selector : Item(Row::Selectors).GetChildren()) {
    selector->Restyle(header++ == State().selected ? Style(style::kSelectedFan) : style::kFanSelector);
  }
  for (const PresetButton& button : kPresetButtons) {
    Item(button.preset).Restyle(button.preset == SelectedFan().GetPreset() ? style::kCurrentPreset : style::kPreset);
  }
  State().root->Refresh();
}

void OfferApply(bool offered) {
  State().canApply = offered;
  State().root->Refresh();
}

void ReturnToPresetButton() {
  UpdatePage();
  FocusItem(Item(SelectedFan().GetPreset()));
}

void FinishChange() {
  State().canApply = false;
  ReturnToPresetButton();
}

void OnFanSelectorFocus(bool focused) {
  State().choosingFan = focused;
  OfferApply(!focused);
}

void OnFanSelector(size_t header) {
  State().selected = header;
  State().choosingFan = false;
  ReturnToPresetButton();
}

void OnFanPresetButton(FanPreset preset) {
  SelectedFan().ChoosePreset(preset);
  FinishChange();
}

void OnFanModeSwitch(const ui::WidgetEvent& event) {
  SelectedFan().SwitchMode(event.Number() != 0 ? FanControlMode::Pwm : FanControlMode::Dc);
  FinishChange();
}

void OnFanOffSwitch() {
  SelectedFan().SetFanOff(!SelectedFan().IsFanOff());
  OfferApply(true);
}

void OnFanCurveChanged() { OfferApply(SelectedFan().HasUnappliedChanges()); }

void ApplyFanCurve() {
  SelectedFan().Apply();
  FinishChange();
}

void UndoFanCurve() {
  SelectedFan().Undo();
  FinishChange();
}

void OptimizeAllFans() {
  CalibrateFans();
  for (FanEditor& fan : State().fans) fan.Reload();
  FinishChange();
  Log("fans optimized");
}

void ExitFanTuningPage() { ReturnToCurrentPage(); }

constexpr PageLayoutEntry Command(LayoutId id, int x, Str text, void (*action)()) {
  return {.id = id,
          .parent = Row::Buttons,
          .kind = WidgetKind::Button,
          .place = {x, 19},
          .style = style::kButton,
          .text = text,
          .action = action};
}

constexpr PageLayoutEntry kLayout[] = {
    {.kind = WidgetKind::Page, .place = kWholeScreen, .style = style::kFanPage},
    // Covers what the band would leave of the tabs.
    {.kind = WidgetKind::StateImage, .place = {0, 78, 1024, 15}, .style = style::kBackdrop},
    {.kind = WidgetKind::StateImage, .place = kWholeScreen, .style = style::kDimming},
    {.kind = WidgetKind::StateImage, .place = {0, 94, 1024, 610}, .style = style::kDialogBand},
    {.kind = WidgetKind::StateImage, .place = {0, 93, 1024, 1}, .style = style::kAccentLine},
    {.id = Row::Grid, .kind = WidgetKind::StateImage, .place = {304, 233, 546, 289}, .style = style::kFanGrid},
    {.kind = WidgetKind::StaticText, .place = {130, 100, 761}, .style = style::kTitle, .text = Str::FanTuningTitle},
    {.kind = WidgetKind::StaticText,
     .place = {130, 125, 761},
     .style = style::kFanDescription,
     .text = Str::FanTuningText},
    {.kind = WidgetKind::StateImage, .place = {271, 230, 1, 390}, .style = style::kFanDivider},

    {.id = Row::FanPanel, .kind = WidgetKind::Page, .place = {133, 239, 128, 332}, .style = style::kFanGroup},
    {.parent = Row::FanPanel,
     .kind = WidgetKind::Button,
     .place = {0, 0, 128},
     .style = style::kButton,
     .text = Str::FanOptimizeAll,
     .action = OptimizeAllFans},
    {.parent = Row::FanPanel,
     .kind = WidgetKind::BackgroundPanel,
     .place = {0, 35, 128, 10},
     .style = style::kDialogRule},
    {.id = Row::Selectors,
     .parent = Row::FanPanel,
     .kind = WidgetKind::VerticalList,
     .place = {0, 45, 128, 287},
     .style = style::kFanSelectors},

    {.id = Row::ModeRow, .kind = WidgetKind::Page, .place = {331, 197, 496, 37}, .style = style::kFanGroup},
    {.id = Row::ModeSwitch,
     .parent = Row::ModeRow,
     .kind = WidgetKind::CheckBox,
     .place = {0, 0, 130, 32},
     .style = style::kFanModeSwitch},
    {.id = Row::GraphArea,
     .kind = WidgetKind::Page,
     .place = {kGraphArea.left, kGraphArea.top, kGraphArea.Width(), kGraphArea.Height()}},

    {.id = Row::PresetBar, .kind = WidgetKind::Page, .place = {289, 559, 700, 85}, .style = style::kFanButtonBar},
    {.parent = Row::PresetBar,
     .kind = WidgetKind::StateImage,
     .place = {39, 17, 341, 15},
     .picture = Picture::PresetTrack},

    {.id = Row::Buttons, .kind = WidgetKind::Page, .place = {289, 640, 711, 64}, .style = style::kFanButtonBar},
    Command(Row::Undo, 14, Str::FanUndo, UndoFanCurve),
    Command(Row::Apply, 338, Str::FanApply, ApplyFanCurve),
    Command({}, 476, Str::ExitEsc, ExitFanTuningPage),
};

constexpr PageLayoutEntry kFanOffLayout[] = {
    {.id = Row::FanOff, .kind = WidgetKind::DualViewButton, .place = {476, 36, 18, 18}, .action = OnFanOffSwitch},
    {.id = Row::FanOffLabel,
     .kind = WidgetKind::StaticText,
     .place = {504, 36, 196, 18},
     .style = style::kFanOffLabel,
     .text = Str::FanOff},
};

void AddAxisMarks(PageItemNode& root) {
  constexpr int kFullScale = 100;
  constexpr int kStep = 20;
  const auto add = [&](Place place, Style style, std::u16string text) {
    AppendItem(root, {.kind = WidgetKind::StaticText, .place = place, .style = style}).SetText(std::move(text));
  };
  for (int mark = 0; mark <= kFullScale; mark += kStep) {
    const int x = kPlot.left + kPlot.Width() * mark / kFullScale;
    const int y = kPlot.bottom - kPlot.Height() * mark / kFullScale;
    add({x - 20, kPlot.bottom + 3, 40, 16}, style::kTemperatureMark, engine::FormatWideString(u"%d°C", mark));
    if (mark > 0) add({kPlot.left - 31, y - 8, 26, 16}, style::kDutyMark, engine::FormatWideString(u"%d", mark));
  }
  add({kPlot.left - 31, kPlot.top - 21, 26, 14}, style::kDutyMark, u"%");
}

void AddHeader(size_t header) {
  PageItemNode& selector = Item(Row::Selectors).AppendChild(WidgetKind::Button, style::kFanSelector);
  selector.SetText(kFanNames[header]).OnClick([header] { OnFanSelector(header); });
  selector.record.onEvent = [](ui::WidgetEvent& event) {
    if (event.code == ui::ItemEvent::FocusGained) OnFanSelectorFocus(true);
    if (event.code == ui::ItemEvent::FocusLost) OnFanSelectorFocus(false);
  };

  PageItemNode& graph = AppendItem(Item(Row::GraphArea), {.kind = WidgetKind::FanCurveGraph,
                                                          .place = {0, 0, kGraphArea.Width(), kGraphArea.Height()},
                                                          .style = style::kFanGraph});
  graph.OnClick(OnFanCurveChanged).record.access = [header] {
    return header == State().selected ? EnableState::Normal : EnableState::Hidden;
  };
}

void BuildFanTuningPage() {
  State() = {.root = BuildPageTree(kLayout), .fans = {}};
  State().root->record.onCancel = ExitFanTuningPage;
  AddAxisMarks(*State().root);
  for (size_t header = 0; header < efi::kFanHeaders; ++header) AddHeader(header);
  for (const PresetButton& button : kPresetButtons) {
    const PageLayoutEntry row{
        .id = button.preset, .kind = WidgetKind::Button, .place = {button.x, 11}, .style = style::kPreset};
    AppendItem(Item(Row::PresetBar), row).SetText(button.text).OnClick([preset = button.preset] {
      OnFanPresetButton(preset);
    });
  }
  AppendLayout(Item(Row::PresetBar), kFanOffLayout);
  Item(Row::ModeSwitch).record.onActivate = OnFanModeSwitch;
}

EnableState DetailAccess(bool enabled = true) {
  return enabled && !State().choosingFan ? EnableState::Normal : EnableState::Disabled;
}

// From here on the controls follow the selected fan at every refresh.
void BindDetailControls() {
  for (Row row : {Row::Grid, Row::GraphArea, Row::PresetBar}) Item(row).record.access = [] { return DetailAccess(); };
  for (Row row : {Row::Undo, Row::Apply}) Item(row).record.access = [] { return DetailAccess(State().canApply); };
  for (Row row : {Row::FanOff, Row::FanOffLabel}) {
    Item(row).record.access = [] {
      const FanEditor& fan = SelectedFan();
      return fan.IsFanOffAllowed() ? DetailAccess(fan.GetPreset() == FanPreset::Manual) : EnableState::Hidden;
    };
  }
  Item(Row::ModeRow).record.access = [] {
    return SelectedFan().GetMode() == FanControlMode::Fixed ? EnableState::Hidden : DetailAccess();
  };
  Item(Row::FanOff).ShowValue(ValueKind::Boolean, [] { return uint64_t{SelectedFan().IsFanOff()}; });
  Item(Row::ModeSwitch).ShowValue(ValueKind::Boolean, [] {
    return uint64_t{SelectedFan().GetMode() == FanControlMode::Pwm};
  });
}

}  // namespace

void OpenFanTuningPage() {
  if (!IsModePageOnScreen()) return;
  BuildFanTuningPage();
  // An edit that was under way in the form is committed as the page takes the focus, so the settings are read after.
  ShowPopup(*State().root);
  LoadFanSettings();
  const auto& graphs = Item(Row::GraphArea).GetChildren();
  for (efi::FanType type : efi::kFanTypes) State().fans.emplace_back(type, *graphs[efi::HeaderOf(type)]);
  BindDetailControls();
  FocusItem(Item(Row::Selectors));
  OnFanSelector(0);
  Log("fan tuning shown");
}

}  // namespace pages
