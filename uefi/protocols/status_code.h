// The platform's status-code service, which takes progress and error codes to wherever the board shows them.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class StatusCodeType : uint32_t { Progress = 0x00000001, MinorError = 0x40000002, MajorError = 0x80000002 };

struct StatusCode {
  static constexpr Guid kGuid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;

  Status(EFIAPI* ReportStatusCode)(StatusCodeType type, uint32_t value, uint32_t instance, const Guid* caller,
                                   const void* data);
};

}  // namespace efi
