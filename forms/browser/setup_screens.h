// What the forms engine needs of the setup pages above it. Reached through Seam<SetupScreens>.
#pragma once

#include "uefi/module_state.h"

namespace forms {

class SetupScreens {
 public:
  virtual ~SetupScreens() = default;

  // A driver's callback asks for these, so they run in the middle of the event that led to it.
  virtual void OpenResetWithoutSavingDialog() = 0;
  virtual void OpenSaveAndExitDialog() = 0;
  virtual void OpenExitWithoutSavingDialog() = 0;
  virtual void NavigateBackOrExit() = 0;

  // The hot keys.
  virtual void OnGeneralHelpKey() = 0;
  virtual void OnLoadPreviousValuesKey() = 0;
  virtual void OnFavoritesKey() = 0;
  virtual void OnLoadOptimizedDefaultsKey() = 0;
  virtual void OpenFanTuningPage() = 0;
  virtual void OnPlimModeKey() = 0;
  virtual void OnBootMenuKey() = 0;
  virtual void OnSaveKey() = 0;
  virtual void CaptureScreenHotKey() = 0;
  virtual void OnEscapeKey() = 0;
};

}  // namespace forms
