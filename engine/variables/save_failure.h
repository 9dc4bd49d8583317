// Tells the user that settings did not reach their store.
#pragma once

#include <string_view>

#include "uefi/status.h"

namespace engine {

// Returns when the message has been acknowledged. `details` are further lines, as of where the failure was.
void ReportSaveFailure(Status status, std::u16string_view details = {});

}  // namespace engine
