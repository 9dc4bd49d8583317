// The toolkit on the board's screen and pointer, for test drivers that run instead of the setup.
#pragma once

#include "uefi/status.h"

// The desktop is open for as long as `body` runs.
Status RunOnBareDesktop(Status (*body)());
