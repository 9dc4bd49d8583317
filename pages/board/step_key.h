// "+" and "-" commit a string question as Enter does. Its driver asks the board service which key it was.
#pragma once

#include "uefi/module_state.h"
#include "ui/widgets/widget_host.h"

namespace pages {

inline ui::StepKey& BoardStepKey() { return ModuleState<ui::StepKey>(); }

}  // namespace pages
