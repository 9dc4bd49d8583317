// The Driver Health protocol: a driver's view of the controllers that it manages, and their repair.
#pragma once

#include "uefi/protocols/hii.h"

namespace efi {

enum class HealthStatus : uint32_t {
  Healthy,
  RepairRequired,
  ConfigurationRequired,
  Failed,
  ReconnectRequired,
  RebootRequired,
};

// A list of these ends with a null handle.
struct HealthMessage {
  HiiHandle strings;
  StringId text;
  uint64_t code;
};
static_assert(sizeof(HealthMessage) == 24);

struct DriverHealth {
  static constexpr Guid kGuid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;
  using RepairProgress = Status(EFIAPI*)(size_t done, size_t total);

  // Without a controller it reports on all of them together. The caller frees the messages.
  Status(EFIAPI* GetHealthStatus)(DriverHealth* self, Handle controller, Handle child, HealthStatus* status,
                                  HealthMessage** messages, HiiHandle* form);
  Status(EFIAPI* Repair)(DriverHealth* self, Handle controller, Handle child, RepairProgress progress);
};

}  // namespace efi
