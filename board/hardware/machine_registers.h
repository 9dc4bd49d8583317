// The registers that the setup reads of the board's processor and chipset and that QEMU does not have: the
// processor's signature, the configuration window with the memory controller in it, the controller hub's straps and
// the fan headers' mode words. They are answered here, so nothing reaches QEMU's own devices; all else is passed on to
// the machine.
#pragma once

#include "board/hardware/memory_controller.h"
#include "uefi/platform/hardware.h"

namespace board {

// The processor SATA controller's place on QEMU's bus, and the id that it has on this board.
inline constexpr PciAddress kSataController{0, 0x11, 0, 0};
inline constexpr uint32_t kSataControllerId = 0x79011022;

class MachineRegisters {
 public:
  MachineRegisters(MemoryControllerModel memory, const efi::HardwareAccess& machine);

  uint64_t Read(efi::AddressSpace space, uint64_t address, size_t width);
  void Write(efi::AddressSpace space, uint64_t address, size_t width, uint64_t value);
  CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) const;

 private:
  uint64_t ReadWindow(uint32_t offset, size_t width);
  std::optional<uint32_t> ReadIdentity(PciAddress address) const;

  MemoryControllerModel memory_;
  const efi::HardwareAccess& machine_;
  std::map<efi::PhysicalAddress, uint32_t> headerModes_;
};

// Installs the replacement of the Hardware interface.
Status InstallMachineRegisters(MemoryControllerModel memory);

}  // namespace board
