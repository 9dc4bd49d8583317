// Setup pages that only note what the forms engine asks of them.
#pragma once

#include <string>
#include <vector>

#include "forms/browser/setup_screens.h"

namespace forms {

class RecordedScreens : public SetupScreens {
 public:
  void OpenResetWithoutSavingDialog() override { calls.push_back("reset dialog"); }
  void OpenSaveAndExitDialog() override { calls.push_back("save dialog"); }
  void OpenExitWithoutSavingDialog() override { calls.push_back("exit dialog"); }
  void NavigateBackOrExit() override { calls.push_back("back"); }

  void OnGeneralHelpKey() override { calls.push_back("help"); }
  void OnLoadPreviousValuesKey() override { calls.push_back("previous values"); }
  void OnFavoritesKey() override { calls.push_back("favourites"); }
  void OnLoadOptimizedDefaultsKey() override { calls.push_back("defaults"); }
  void OpenFanTuningPage() override { calls.push_back("fans"); }
  void OnPlimModeKey() override { calls.push_back("mode"); }
  void OnBootMenuKey() override { calls.push_back("boot menu"); }
  void OnSaveKey() override { calls.push_back("save"); }
  void CaptureScreenHotKey() override { calls.push_back("capture"); }
  void OnEscapeKey() override { calls.push_back("escape"); }

  std::vector<std::string> calls;
};

}  // namespace forms
