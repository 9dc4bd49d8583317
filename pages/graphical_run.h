// One run of the graphical setup, from setting the graphics mode to the reset that a saved change may need.
#pragma once

#include "uefi/status.h"

namespace pages {

// NotFound without Graphics Output or the pointer protocol: there is no text-mode setup.
Status RunGraphicalSetup();

}  // namespace pages
