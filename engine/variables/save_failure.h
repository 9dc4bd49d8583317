// Tells the user that settings did not reach their store.
#pragma once

#include "uefi/status.h"

namespace engine {

// Returns when the message has been acknowledged.
void ReportSaveFailure(Status status);

}  // namespace engine
