#include "tests/guest/instead_of_setup.h"

#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace {

// As much of the boot console services as the boot manager calls.
struct StandIn {
  static constexpr Guid kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  Status(EFIAPI* RunPostSetupAndBoot)();
  Status (*body)();
};

Status EFIAPI Run() {
  Log("test driver done: {}", ModuleState<StandIn>().body());
  for (;;) asm volatile("hlt");
}

}  // namespace

Status RunInsteadOfSetup(Status (*body)()) { return InstallProtocol(ModuleState<StandIn>() = {Run, body}).status(); }
