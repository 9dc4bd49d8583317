// The way from the power-on screen to an operating system: wait for hot keys, enter setup when asked, then boot.
#pragma once

#include <optional>

#include "uefi/module_state.h"
#include "uefi/platform/boot_flow.h"

namespace engine {

using efi::BootFlow;
using efi::kBootFlowVariable;

// One byte; 1 sends the next boot into the flash tool.
inline constexpr VariableId kEnterPlimUpdate{u"EnterPlimUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid};
// What kEnterPlimUpdate holds when the next start is to open the flash tool; anything else means a normal start.
inline constexpr uint8_t kPlimUpdateRequested = 1;
inline constexpr uint8_t kPlimUpdateDone = 0;

struct BootFlowState {
  BootFlow value = BootFlow::Normal;
  bool enterSetupRequested = false;
  bool setupRunning = false;  // From this flow, as opposed to SendForm.
  unsigned nesting = 0;
  std::optional<uint16_t> hotKeyBootOption;
  uint16_t startPageIndex = 0;  // Where setup opens; 0 for its usual first page.

  bool RequestPending() const { return enterSetupRequested || value != BootFlow::Normal; }
};

inline BootFlowState& Flow() { return ModuleState<BootFlowState>(); }

// Returns only to hand control back: from a nested call, or from a fast boot that could not go on.
Status RunPostSetupAndBoot();

}  // namespace engine
