#include "pages/board/easy_mode_page.h"

#include "forms/ifr/hii_parse.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board/board_values.h"
#include "pages/board/easy_mode_boot_list.h"
#include "pages/board/easy_mode_corner_lights.h"
#include "pages/board/easy_mode_memory_profile.h"
#include "pages/board/easy_mode_readings.h"
#include "pages/board/easy_mode_screen.h"
#include "pages/board/easy_mode_tuning.h"
#include "pages/board/fan_control.h"
#include "pages/board/system_info.h"
#include "pages/screen_stack.h"
#include "pages/working_settings.h"
#include "uefi/log.h"

namespace pages {

using namespace easy_mode;

namespace {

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
  UpdatePlimFanIcons();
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
