// Keeps the legacy boot options in step with the BBS table: matches them with the groups that the platform has stored,
// and names their devices.
#pragma once

#include "uefi/status.h"

namespace engine {

// Gives each legacy option its group and its devices, and drops from BootOrder those that have none.
Status SyncLegacyDevOrder();

}  // namespace engine
