// The firmware under a harness whose parser keeps no state. One serves the whole search: making a firmware for each
// input would cost far more than the parse.
#pragma once

#include "tests/firmware/firmware.h"

namespace fuzz {

inline void UseSharedFirmware() { static fake::Firmware firmware; }

}  // namespace fuzz
