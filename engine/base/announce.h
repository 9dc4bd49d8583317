// How the engine tells the rest of the firmware what it is doing.
#pragma once

#include "uefi/protocols/status_code.h"

namespace engine {

// Runs every protocol notification that is registered for the GUID, and leaves nothing installed.
void SignalGuidEvent(const Guid& event);

// Does nothing on a platform without the status-code service.
void ReportStatusCode(efi::StatusCodeType type, uint32_t value);

}  // namespace engine
