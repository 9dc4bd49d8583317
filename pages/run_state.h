// State that lasts for one run of the graphical setup: screens, their nodes, and whatever was read for them.
#pragma once

#include <memory>

#include "uefi/module_state.h"

namespace pages {

// Has the function called when the run ends, before those that were given earlier.
void AtEndOfRun(void (*drop)());
void DropRunStates();

// Like ModuleState, but made anew in each run.
template <typename T>
T& RunState() {
  auto& state = ModuleState<std::unique_ptr<T>>();
  if (!state) {
    state = std::make_unique<T>();
    AtEndOfRun([] { ModuleState<std::unique_ptr<T>>().reset(); });
  }
  return *state;
}

}  // namespace pages
