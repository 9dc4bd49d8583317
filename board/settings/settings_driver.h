// The driver behind the board's forms: it publishes them, stores the Setup variable and answers their callbacks.
#pragma once

#include "uefi/status.h"

namespace board {

Status InstallSettingsDriver();

}  // namespace board
