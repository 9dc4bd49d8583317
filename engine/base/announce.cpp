#include "engine/base/announce.h"

#include "uefi/protocol.h"

namespace engine {

void SignalGuidEvent(const Guid& event) {
  if (auto marker = Installation::Make(event, nullptr)) marker->Uninstall();
}

void ReportStatusCode(efi::StatusCodeType type, uint32_t value) {
  if (auto* service = Locate<efi::StatusCode>()) service->ReportStatusCode(type, value, 0, nullptr, nullptr);
}

}  // namespace engine
