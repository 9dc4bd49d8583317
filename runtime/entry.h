// Where a firmware image begins.
#pragma once

#include "uefi/status.h"

// Defined by each image, in its main.cpp. The firmware is attached and memory can be allocated. After a failure the
// firmware unloads a driver, so its module states are dropped first.
Status ModuleMain();
