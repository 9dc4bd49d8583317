#include "board/hardware/machine_registers.h"

#include "uefi/module_state.h"
#include "uefi/platform/fan_control.h"
#include "uefi/protocol.h"

namespace board {
namespace {

// A family and model whose SATA controller is the one at device 0x11, in the package of the board's socket.
constexpr uint32_t kSignature = 0x00660F01;
constexpr uint32_t kPackageType = 2;
constexpr uint32_t kBelowPackageType = (1u << efi::kPackageTypeShift) - 1;
// Both straps give the M.2 slot lanes of its own, so that every SATA port keeps its connector.
constexpr uint8_t kStrapsOwnLanes = 0x01;
constexpr uint64_t kNothingThere = ~uint64_t{0};
// Through the configuration address port only the first 256 bytes of a function are reached.
constexpr uint32_t kLegacyConfigurationSize = 0x100;
constexpr uint32_t kIdentityOffset = 0;

bool IsStrap(efi::PhysicalAddress address) {
  return address == efi::kM2StrapNear || address == efi::kM2StrapFar || address == efi::kM2StrapShared;
}

bool IsHeaderMode(efi::PhysicalAddress address) {
  return address == efi::kFanHeaderModeEnable || address == efi::kFanHeaderModeLevel;
}

bool InWindow(efi::PhysicalAddress address) {
  return address >= efi::kConfigurationWindow && address < efi::kConfigurationWindow + efi::kConfigurationWindowSize;
}

uint64_t WidthMask(size_t width) { return width >= sizeof(uint64_t) ? kNothingThere : (uint64_t{1} << 8 * width) - 1; }

struct Replacement {
  std::optional<MachineRegisters> registers;
  efi::HardwareAccess protocol{};
};

MachineRegisters& Registers() { return *ModuleState<Replacement>().registers; }

}  // namespace

MachineRegisters::MachineRegisters(MemoryControllerModel memory, const efi::HardwareAccess& machine)
    : memory_(std::move(memory)), machine_(machine) {}

std::optional<uint32_t> MachineRegisters::ReadIdentity(PciAddress address) const {
  const bool isSata = address.bus == kSataController.bus && address.device == kSataController.device &&
                      address.function == kSataController.function;
  if (!isSata || address.offset >= kIdentityOffset + sizeof(kSataControllerId)) return std::nullopt;
  return kSataControllerId >> 8 * (address.offset - kIdentityOffset);
}

uint64_t MachineRegisters::ReadWindow(uint32_t offset, size_t width) {
  if (const auto value = memory_.Read(offset)) return *value & WidthMask(width);
  const PciAddress address = efi::ConfigurationAddress(offset);
  if ((offset & efi::kWindowRegisterMask) >= kLegacyConfigurationSize) return WidthMask(width);
  if (const auto identity = ReadIdentity(address)) return *identity & WidthMask(width);
  return machine_.Read(efi::AddressSpace::PciConfiguration, address.Encoded(), width) & WidthMask(width);
}

uint64_t MachineRegisters::Read(efi::AddressSpace space, uint64_t address, size_t width) {
  if (space == efi::AddressSpace::Memory) {
    if (IsStrap(address)) return kStrapsOwnLanes;
    if (IsHeaderMode(address)) return headerModes_[address];
    if (InWindow(address)) return ReadWindow(static_cast<uint32_t>(address - efi::kConfigurationWindow), width);
  }
  if (space == efi::AddressSpace::PciConfiguration) {
    if (const auto identity = ReadIdentity(PciAddress::FromEncoded(static_cast<uint32_t>(address)))) {
      return *identity & WidthMask(width);
    }
  }
  return machine_.Read(space, address, width);
}

void MachineRegisters::Write(efi::AddressSpace space, uint64_t address, size_t width, uint64_t value) {
  if (space == efi::AddressSpace::Memory) {
    if (IsHeaderMode(address)) {
      headerModes_[address] = static_cast<uint32_t>(value);
      return;
    }
    // The window stands for devices that QEMU does not have, so what the controller does not take goes nowhere.
    if (InWindow(address)) {
      memory_.Write(static_cast<uint32_t>(address - efi::kConfigurationWindow), static_cast<uint32_t>(value));
      return;
    }
    if (IsStrap(address)) return;
  }
  machine_.Write(space, address, width, value);
}

CpuidResult MachineRegisters::Cpuid(uint32_t leaf, uint32_t subleaf) const {
  CpuidResult result{};
  machine_.Cpuid(leaf, subleaf, &result);
  if (leaf == efi::kCpuidSignatureLeaf) {
    result.eax = kSignature;
    result.ebx = kPackageType << efi::kPackageTypeShift | (result.ebx & kBelowPackageType);
  }
  return result;
}

Status InstallMachineRegisters(MemoryControllerModel memory) {
  Replacement& replacement = ModuleState<Replacement>();
  replacement.registers.emplace(std::move(memory), Hardware::Native());
  replacement.protocol = {
      [](efi::AddressSpace space, uint64_t address, size_t width)
          EFIAPI { return Registers().Read(space, address, width); },
      [](efi::AddressSpace space, uint64_t address, size_t width, uint64_t value)
          EFIAPI { Registers().Write(space, address, width, value); },
      [](uint32_t leaf, uint32_t subleaf, CpuidResult* result) EFIAPI { *result = Registers().Cpuid(leaf, subleaf); },
      []() EFIAPI { return Hardware::Native().ReadTimeStampCounter(); },
  };
  return InstallProtocol(replacement.protocol).status();
}

}  // namespace board
