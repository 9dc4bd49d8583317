// Keeps the setup passwords and the drive page's variable out of reach of whatever starts after setup has handed the
// machine over, such as a loader or a shell: from then on until the next reset, nobody can change or delete them.
#pragma once

#include "uefi/status.h"

namespace engine {

// Registers the rules with the variable services, which take them only before the end of DXE. Without the variable
// policy protocol the variables stay unguarded, and NotFound is returned.
Status RegisterHandOverLocks();

// Locks the variables until the next reset. Everything that setup writes to them must have been written before.
Status LockAtHandOver();

}  // namespace engine
