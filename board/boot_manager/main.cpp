// The platform's boot manager: it brings up the devices and then hands over to the setup driver.
#include "board/boot_manager/devices.h"
#include "runtime/entry.h"
#include "runtime/fatal.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace {

// The architectural protocol that the DXE core calls once it has started every driver it can.
struct BootDeviceSelection {
  static constexpr Guid kGuid = "665E3FF6-46CC-11D4-9A38-0090273FC14D"_guid;

  void(EFIAPI* Entry)(BootDeviceSelection* self);
};

struct BootConsoleEntry {
  static constexpr Guid kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  Status(EFIAPI* RunPostSetupAndBoot)();
};

void EFIAPI Run(BootDeviceSelection*) {
  board::ConnectRootBridges();
  board::ConnectConsoles();
  board::ConnectAllDevices();
  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  Log("devices connected");

  auto* setup = Locate<BootConsoleEntry>();
  if (!setup) Fatal("the image has no setup driver");
  for (;;) setup->RunPostSetupAndBoot();
}

}  // namespace

Status ModuleMain() {
  auto& protocol = ModuleState<BootDeviceSelection>();
  protocol.Entry = Run;
  return InstallProtocol(protocol).status();
}
