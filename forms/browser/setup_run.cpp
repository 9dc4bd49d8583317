#include "forms/browser/setup_run.h"

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/boot/setup_seams.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/password_checks.h"
#include "forms/browser/setup_screens.h"
#include "forms/ifr/version_strings.h"
#include "uefi/platform/board_service.h"
#include "uefi/scope.h"

namespace forms {
namespace {

using efi::ScanCode;

constexpr uint32_t kUserSetupProgressCode = 0x03050007;

struct SetupRun {
  bool running = false;
  bool enterSignalled = false;
};

struct SetupHotKey {
  engine::KeyCombination key;
  void (SetupScreens::*handler)();
};

constexpr SetupHotKey kSetupHotKeys[] = {
    {{ScanCode::F1}, &SetupScreens::OnGeneralHelpKey},     {{ScanCode::F2}, &SetupScreens::OnLoadPreviousValuesKey},
    {{ScanCode::F3}, &SetupScreens::OnFavoritesKey},       {{ScanCode::F5}, &SetupScreens::OnLoadOptimizedDefaultsKey},
    {{ScanCode::F6}, &SetupScreens::OpenFanTuningPage},    {{ScanCode::F7}, &SetupScreens::OnPlimModeKey},
    {{ScanCode::F8}, &SetupScreens::OnBootMenuKey},        {{ScanCode::F10}, &SetupScreens::OnSaveKey},
    {{ScanCode::F12}, &SetupScreens::CaptureScreenHotKey}, {{ScanCode::Escape}, &SetupScreens::OnEscapeKey},
};

// The password prompt may have left the screen in another mode.
void RestoreSetupGraphicsMode() {
  const engine::EngineState state = engine::Engine().state;
  if (state != engine::EngineState::SetupEntered && state != engine::EngineState::GraphicalSetup) return;
  if (efi::GraphicsOutput* output = engine::SelectGraphicsOutput()) engine::SetGraphicsModeWidth1024(*output);
}

}  // namespace

Status RunSetup() {
  const ScopedValue running(ModuleState<SetupRun>().running, true);
  FormatVersionStrings();
  return engine::RunGraphicalSetup();
}

bool IsSetupRunning() { return ModuleState<SetupRun>().running; }

void SignalSetupEnter() {
  if (std::exchange(ModuleState<SetupRun>().enterSignalled, true)) return;

  // Listeners hear of it before the password is asked for, and again once it has been given.
  engine::SignalGuidEvent(efi::kSetupEnterEvent);
  engine::RunHook(engine::Hook::SetupPassword, engine::CheckSystemPasswordHook);
  RestoreSetupGraphicsMode();
  engine::SignalGuidEvent(efi::kSetupEnterEvent);
  engine::ReportStatusCode(efi::StatusCodeType::Progress, kUserSetupProgressCode);
}

void DispatchSetupHotKey(const efi::KeyData& key) {
  SetupScreens* screens = Seam<SetupScreens>::Get();
  for (const SetupHotKey& hotKey : kSetupHotKeys) {
    if (screens && hotKey.key.Matches(key)) (screens->*hotKey.handler)();
  }
}

}  // namespace forms
