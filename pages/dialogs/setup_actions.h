// The actions that change the configuration as a whole or leave setup. Each asks first.
#pragma once

#include "forms/values/changes.h"
#include "uefi/platform/board_forms.h"

namespace pages {

void OpenSaveAndExitDialog();
void OpenSaveAndResetDialog();
void OpenExitWithoutSavingDialog();
void OpenResetWithoutSavingDialog();
void OpenLoadPreviousValuesDialog();
void OpenLoadOptimizedDefaultsDialog();
void OpenDiscardToFrontPageDialog();
void ShowGeneralHelp();

// What the entries of the exit page and the tools page do.
void RunPageAction(efi::PageAction action);

// Saves the settings together with what the screens keep pending. When it is not complete the user has been told.
forms::SaveReport SaveConfiguration();
void LeaveSetupAndReset();

// After a save and reset that was refused in part, setup stays open for the error, and the reset of what was saved
// comes when setup is left.
void ResetOnLeavingAfter(const forms::SaveReport& saved);

// The advanced or the easy mode, with no popup over it.
bool IsModePageOnScreen();

// The hot keys, which act only on the screens that they are meant for.
void OnGeneralHelpKey();
void OnLoadPreviousValuesKey();
void OnLoadOptimizedDefaultsKey();
void OnSaveKey();
void OnBootMenuKey();
void OnEscapeKey();

}  // namespace pages
