// One round of boot attempts: BootNext, then BootOrder, then whatever the boot-flow table does when nothing boots.
#pragma once

#include <optional>

#include "uefi/status.h"

namespace engine {

// Nothing when the flow should go on to setup. A fast boot ends here instead, with the status for the boot manager.
std::optional<Status> AttemptBoot();

// Says that there is nothing to boot, and waits for a key. A hot key takes effect.
void ReportNoBootOption();

}  // namespace engine
