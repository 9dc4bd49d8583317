// The toolkit's time base: the processor's time-stamp counter, calibrated once against the firmware's stall service.
#pragma once

#include <cstdint>

namespace ui {

// Ticks per second.
uint64_t GetTscFrequency();

uint64_t GetTimeInMicroseconds();
inline uint64_t GetTimeInMilliseconds() { return GetTimeInMicroseconds() / 1000; }

}  // namespace ui
