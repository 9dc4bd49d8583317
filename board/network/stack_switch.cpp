#include "board/network/stack_switch.h"

#include "uefi/module_state.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/driver_binding.h"
#include "uefi/protocols/pci_io.h"

namespace board {
namespace {

constexpr uint8_t kPciClassNetwork = 2;
// The driver with the highest version is asked first.
constexpr uint32_t kAheadOfAllDrivers = 0xFFFFFFFF;

struct StackSwitch {
  efi::DriverBinding binding{};
};

bool IsStackOn() {
  const auto network = ReadStored<efi::NetworkStackVariable>();
  const auto setup = ReadStored<efi::SetupVariable>();
  return network && network->enabled && setup && setup->networkOptionRom == efi::OptionRomPolicy::Uefi;
}

Status EFIAPI Supported(efi::DriverBinding*, efi::Handle controller, const efi::DevicePathHeader*) {
  auto* pci = ProtocolOn<efi::PciIo>(controller);
  if (!pci) return Status::Unsupported;
  uint8_t baseClass = 0;
  TRY(pci->ReadConfiguration(pci, efi::PciWidth::Bits8, efi::kPciBaseClassOffset, 1, &baseClass));
  return baseClass == kPciClassNetwork && !IsStackOn() ? Status::Success : Status::Unsupported;
}

Status EFIAPI Start(efi::DriverBinding*, efi::Handle controller, const efi::DevicePathHeader*) {
  void* pci = nullptr;
  return BootServices().OpenProtocol(controller, &efi::PciIo::kGuid, &pci, ImageHandle(), controller,
                                     efi::kOpenByDriver);
}

Status EFIAPI Stop(efi::DriverBinding*, efi::Handle controller, size_t, efi::Handle*) {
  return BootServices().CloseProtocol(controller, &efi::PciIo::kGuid, ImageHandle(), controller);
}

}  // namespace

Status InstallStackSwitch() {
  efi::DriverBinding& binding = ModuleState<StackSwitch>().binding;
  binding = {Supported, Start, Stop, kAheadOfAllDrivers, ImageHandle(), ImageHandle()};
  return InstallProtocol(binding, ImageHandle()).status();
}

}  // namespace board
