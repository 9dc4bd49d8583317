#include "uefi/platform/hardware.h"

#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace {

constexpr uint16_t kPciAddressPort = 0xCF8;
constexpr uint16_t kPciDataPort = 0xCFC;
constexpr uint32_t kPciAddressEnable = 0x80000000;
constexpr uint32_t kPciByteLanes = 3;

template <typename T>
T PortIn(uint16_t port) {
  T value;
  asm volatile("in %1, %0" : "=a"(value) : "d"(port));
  return value;
}

template <typename T>
void PortOut(uint16_t port, T value) {
  asm volatile("out %0, %1" : : "a"(value), "d"(port));
}

// Selects the register and returns the data port that holds its bytes.
uint16_t SelectPciRegister(uint64_t address) {
  PortOut<uint32_t>(kPciAddressPort, kPciAddressEnable | (static_cast<uint32_t>(address) & ~kPciByteLanes));
  return kPciDataPort + (address & kPciByteLanes);
}

template <typename T>
T ReadRegister(efi::AddressSpace space, uint64_t address) {
  if (space == efi::AddressSpace::Memory) return *reinterpret_cast<volatile T*>(address);
  if (space == efi::AddressSpace::Io) return PortIn<T>(static_cast<uint16_t>(address));
  const TplGuard uninterrupted(efi::Tpl::HighLevel);
  return PortIn<T>(SelectPciRegister(address));
}

template <typename T>
void WriteRegister(efi::AddressSpace space, uint64_t address, T value) {
  if (space == efi::AddressSpace::Memory) {
    *reinterpret_cast<volatile T*>(address) = value;
  } else if (space == efi::AddressSpace::Io) {
    PortOut(static_cast<uint16_t>(address), value);
  } else {
    const TplGuard uninterrupted(efi::Tpl::HighLevel);
    PortOut(SelectPciRegister(address), value);
  }
}

uint64_t EFIAPI NativeRead(efi::AddressSpace space, uint64_t address, size_t width) {
  if (space == efi::AddressSpace::Msr) {
    uint32_t low, high;
    asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(static_cast<uint32_t>(address)));
    return uint64_t{high} << 32 | low;
  }
  if (width == sizeof(uint8_t)) return ReadRegister<uint8_t>(space, address);
  if (width == sizeof(uint16_t)) return ReadRegister<uint16_t>(space, address);
  if (width == sizeof(uint32_t)) return ReadRegister<uint32_t>(space, address);
  return *reinterpret_cast<volatile uint64_t*>(address);
}

void EFIAPI NativeWrite(efi::AddressSpace space, uint64_t address, size_t width, uint64_t value) {
  const auto low = static_cast<uint32_t>(value);
  if (space == efi::AddressSpace::Msr) {
    asm volatile("wrmsr" : : "a"(low), "d"(static_cast<uint32_t>(value >> 32)), "c"(static_cast<uint32_t>(address)));
  } else if (width == sizeof(uint8_t)) {
    WriteRegister(space, address, static_cast<uint8_t>(value));
  } else if (width == sizeof(uint16_t)) {
    WriteRegister(space, address, static_cast<uint16_t>(value));
  } else if (width == sizeof(uint32_t)) {
    WriteRegister(space, address, low);
  } else {
    *reinterpret_cast<volatile uint64_t*>(address) = value;
  }
}

void EFIAPI NativeCpuid(uint32_t leaf, uint32_t subleaf, CpuidResult* result) {
  asm volatile("cpuid"
               : "=a"(result->eax), "=b"(result->ebx), "=c"(result->ecx), "=d"(result->edx)
               : "a"(leaf), "c"(subleaf));
}

uint64_t EFIAPI NativeReadTimeStampCounter() { return __builtin_ia32_rdtsc(); }

constexpr efi::HardwareAccess kNative{NativeRead, NativeWrite, NativeCpuid, NativeReadTimeStampCounter};

struct HardwareState {
  const efi::HardwareAccess* replacement = nullptr;
};

}  // namespace

const efi::HardwareAccess& Hardware::Native() { return kNative; }

const efi::HardwareAccess& Hardware::Access() {
  // Looked for until it is found, since it may be dispatched after us.
  auto& replacement = ModuleState<HardwareState>().replacement;
  if (!replacement) replacement = Locate<efi::HardwareAccess>();
  return replacement ? *replacement : kNative;
}

CpuidResult Hardware::Cpuid(uint32_t leaf, uint32_t subleaf) {
  CpuidResult result{};
  Access().Cpuid(leaf, subleaf, &result);
  return result;
}
