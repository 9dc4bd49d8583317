#include "pages/dialogs/setup_actions.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/user_defaults.h"
#include "engine/variables/variables.h"
#include "forms/values/changes.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/page_navigation.h"
#include "pages/board/easy_mode_page.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/change_review.h"
#include "pages/dialogs/language_chooser.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/setting_changes.h"
#include "pages/front/front_page.h"
#include "pages/mode_frame.h"
#include "pages/screen_stack.h"
#include "pages/tools/flash_tool.h"
#include "uefi/log.h"
#include "ui/application.h"
#include "ui/focus_manager.h"

namespace pages {
namespace {

// A setting that its driver has stored gets the reset that it needs, whether the other changes were saved or not.
void LeaveSetup() {
  if (!engine::Changes().resetRequired && StoredChangesNeedReset()) engine::Changes().resetRequired = true;
  ui::GetApplication().Quit();
}

MessageBoxTexts QuitQuestion() {
  const std::u16string stored = DescribeStoredChanges();
  std::u16string question = engine::GetHiiString(Str::ExitWithoutSavingQuestion);
  if (!stored.empty()) question.append(u"\r\n\r\n").append(stored);
  return {Str::ExitWithoutSaving, question};
}

// After the working copy has changed wholesale, which may also have changed the language and the lists.
void RefreshModePageValues() {
  FollowLanguageSetting();
  ReopenSetupPage();
  FollowPlimModeSettings();
  RefreshTopScreen();
}

// A reset that an earlier save has asked for is still due.
void DiscardEdits() {
  forms::DiscardChanges();
  engine::Changes().changesSaved = false;
}

void SaveValues() {
  if (forms::SaveSetupVariables()) RefreshModePageValues();
}

void LoadPreviousValues() {
  forms::DiscardChanges();
  RefreshModePageValues();
}

void LoadOptimizedDefaults() {
  engine::RunLoadDefaultsHook(engine::StdDefaultVariables());
  RefreshModePageValues();
}

void LoadUserDefaults() {
  engine::RestoreUserDefaults();
  RefreshModePageValues();
}

// An edit box commits what was typed when it loses the focus.
void CommitPendingEdit() { ui::GetFocusManager().SetFocus(ui::GetFocusManager().GetFocus()); }

}  // namespace

bool IsModePageOnScreen() {
  const PageItemNode* top = TopScreen();
  return top && IsModeFrame(*top);
}

forms::SaveReport SaveConfiguration() {
  if (const Status status = SaveFrontPageLayoutOrder(); Failed(status)) Log("tile order not saved: {}", status);
  return forms::SaveSetupVariables();
}

void LeaveSetupAndReset() {
  engine::Changes().resetRequired = true;
  LeaveSetup();
}

void ResetOnLeavingAfter(const forms::SaveReport& saved) {
  if (saved.wrote) engine::Changes().resetRequired = true;
}

void OpenSaveAndExitDialog() {
  ShowConfirmation({Str::SaveAndExit, Str::SaveAndExitQuestion}, [] {
    if (SaveConfiguration()) LeaveSetup();
  });
}

void OpenSaveAndResetDialog() {
  ShowConfirmation({Str::SaveAndReset, Str::SaveAndResetQuestion}, [] {
    const forms::SaveReport saved = SaveConfiguration();
    saved ? LeaveSetupAndReset() : ResetOnLeavingAfter(saved);
  });
}

void OpenExitWithoutSavingDialog() {
  ShowConfirmation(QuitQuestion(), [] {
    DiscardEdits();
    FollowLanguageSetting();
    LeaveSetup();
  });
}

void OpenDiscardToFrontPageDialog() {
  ShowConfirmation({Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion}, [] {
    DiscardEdits();
    RefreshModePageValues();
    ShowFrontPage();
  });
}

void OpenResetWithoutSavingDialog() {
  ShowConfirmation({Str::ResetWithoutSaving, Str::ResetWithoutSavingQuestion}, [] {
    engine::Changes().changesSaved = false;
    LeaveSetupAndReset();
  });
}

void OpenLoadPreviousValuesDialog() {
  ShowConfirmation({Str::LoadPreviousValues, Str::LoadPreviousValuesQuestion}, LoadPreviousValues);
}

void OpenLoadOptimizedDefaultsDialog() {
  ShowConfirmation({Str::LoadOptimizedDefaults, Str::LoadOptimizedDefaultsQuestion}, LoadOptimizedDefaults);
}

void ShowGeneralHelp() { ShowNotice({Str::GeneralHelp, Str::GeneralHelpKeys}); }

void RunPageAction(efi::PageAction action) {
  using enum efi::PageAction;
  switch (action) {
    case SaveAndExit:
      return OpenSaveAndExitDialog();
    case ExitWithoutSaving:
      return OpenExitWithoutSavingDialog();
    case SaveAndReset:
      return ShowSaveAndResetReview();
    case ResetWithoutSaving:
      return OpenResetWithoutSavingDialog();
    case SaveValues:
      return ShowConfirmation({Str::SaveValues, Str::SaveValuesQuestion}, pages::SaveValues);
    case LoadPreviousValues:
      return OpenLoadPreviousValuesDialog();
    case LoadOptimizedDefaults:
      return OpenLoadOptimizedDefaultsDialog();
    case SaveUserDefaults:
      return ShowConfirmation({Str::SaveUserDefaults, Str::SaveValuesQuestion}, engine::SaveUserDefaults);
    case RestoreUserDefaults:
      return ShowConfirmation({Str::RestoreUserDefaults, Str::RestoreUserDefaultsQuestion}, LoadUserDefaults);
    case StartFlashTool:
      return RunPlimFlashUtility();
    default:
      return;
  }
}

void OnGeneralHelpKey() {
  if (IsAdvancedModeOnScreen()) ShowGeneralHelp();
}

void OnLoadPreviousValuesKey() {
  if (IsAdvancedModeOnScreen()) OpenLoadPreviousValuesDialog();
}

void OnLoadOptimizedDefaultsKey() {
  if (IsModePageOnScreen()) OpenLoadOptimizedDefaultsDialog();
}

void OnSaveKey() {
  if (!IsModePageOnScreen()) return;
  CommitPendingEdit();
  ShowSaveAndResetReview();
}

// The boot menu belongs to the easy mode; the advanced mode has the boot page instead.
void OnBootMenuKey() {
  if (IsModePageOnScreen() && !IsAdvancedModeOnScreen()) OpenBootDevicePopup();
}

// The pages that answer Esc themselves never get here: the advanced mode goes back or asks to quit, and the easy mode
// offers the front page.
void OnEscapeKey() { ReturnToCurrentPage(); }

}  // namespace pages
