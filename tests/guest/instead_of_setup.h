// Lets a test driver have the board to itself, in an image from which the setup driver was removed.
#pragma once

#include "uefi/status.h"

// The boot manager calls `body` once the devices are connected. Its result is logged as "test driver done: <status>".
Status RunInsteadOfSetup(Status (*body)());
