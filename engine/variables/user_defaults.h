// The user's own defaults: a snapshot of the working copy that names each variable, so that it can be restored after
// formsets have come and gone.
#pragma once

#include "uefi/status.h"

namespace engine {

// Stores the snapshot at once. The user is told when that fails.
Status SaveUserDefaults();

// Changes the working copy only. A damaged snapshot changes nothing.
Status RestoreUserDefaults();

}  // namespace engine
