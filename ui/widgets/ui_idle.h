// Whether the interface is at rest. Periodic refreshes wait while a page slides or a drop-down list is open.
#pragma once

#include "uefi/module_state.h"

namespace ui {

// Keeps the interface from being idle for as long as it exists.
class UiActivity {
 public:
  UiActivity() { ++ModuleState<Count>().running; }
  ~UiActivity() { --ModuleState<Count>().running; }
  UiActivity(const UiActivity&) = delete;
  UiActivity& operator=(const UiActivity&) = delete;

 private:
  friend bool UiIdleFlag();

  struct Count {
    int running = 0;
  };
};

inline bool UiIdleFlag() { return ModuleState<UiActivity::Count>().running == 0; }

}  // namespace ui
