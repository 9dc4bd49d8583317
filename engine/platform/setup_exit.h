// Hook handlers that prepare the hardware for the reset with which setup ends.
#pragma once

namespace engine {

void ClearExtendedCmosFlagHandler();

// A drive that keeps its settings over a reset would stay unlocked, and no password would be asked for.
void DisableSsPreservationHandler();

}  // namespace engine
