// How far the engine has come on the way from power-on to boot, and the few flags that all of it looks at.
#pragma once

#include "uefi/module_state.h"
#include "uefi/types.h"

namespace engine {

// Other drivers see these numbers, and their order means something.
enum class EngineState : uint64_t {
  Loaded = 0,
  TextPost = 1,
  GraphicalPost = 2,
  BootSelectionReady = 3,  // The option tables are in step with the variables.
  SetupEntered = 4,
  GraphicalSetup = 5,
  BootPopupRequested = 6,  // Setup opens with the boot-device popup.
  Booting = 7,
};

// Shared with the boot console override.
struct EngineFlags {
  uint8_t reserved[2];
  // The boot flow re-enters setup instead of booting. It is also the launch lock: setup starts nothing either.
  efi::Boolean stayInSetup;
  efi::Boolean overrideAnswersState;
};
static_assert(sizeof(EngineFlags) == 4);

struct EngineStatus {
  EngineState state = EngineState::Loaded;
  EngineFlags flags{};
  // While the power-on screen shows the logo, the stored PostDisplay byte (1, or 2 for the native logo); else 0. The
  // boot console override reads this byte.
  uint8_t graphicalPostActive = 0;
  bool textPostServicesEnabled = true;   // Not while the boot flow runs setup.
  efi::Handle protocolHandle = nullptr;  // Carries the protocols that the driver offers.
};

inline EngineStatus& Engine() { return ModuleState<EngineStatus>(); }

}  // namespace engine
