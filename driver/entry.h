// The start of the setup driver.
#pragma once

#include "uefi/status.h"

namespace driver {

// Prepares the engine, installs its protocols and brings up the power-on screen if the consoles are there. Nothing
// boots until the boot manager calls. After a failure, dropping the module states leaves nothing behind.
Status EngineEntry();

}  // namespace driver
