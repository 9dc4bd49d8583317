// Raw hardware: I/O ports, memory-mapped registers, PCI configuration, MSRs, CPUID and the time-stamp counter. The real
// instructions are executed unless the platform installs a replacement.
#pragma once

#include "uefi/types.h"

struct CpuidResult {
  uint32_t eax;
  uint32_t ebx;
  uint32_t ecx;
  uint32_t edx;
};

struct PciAddress {
  static constexpr unsigned kBusShift = 16;
  static constexpr unsigned kDeviceShift = 11;
  static constexpr unsigned kFunctionShift = 8;
  static constexpr uint32_t kDeviceMask = 0x1F;
  static constexpr uint32_t kFunctionMask = 0x7;

  uint8_t bus;
  uint8_t device;
  uint8_t function;
  uint8_t offset;

  // As the configuration address port takes it, but with the two low bits of the offset kept.
  constexpr uint32_t Encoded() const {
    return bus << kBusShift | device << kDeviceShift | function << kFunctionShift | offset;
  }
  static constexpr PciAddress FromEncoded(uint32_t encoded) {
    return {static_cast<uint8_t>(encoded >> kBusShift), static_cast<uint8_t>(encoded >> kDeviceShift & kDeviceMask),
            static_cast<uint8_t>(encoded >> kFunctionShift & kFunctionMask), static_cast<uint8_t>(encoded)};
  }
};

namespace efi {

enum class AddressSpace : uint32_t { Io, Memory, PciConfiguration, Msr };

// The replacement. Widths are in bytes.
struct HardwareAccess {
  static constexpr Guid kGuid = "6F0C2B7E-91A4-4D53-8C1B-52E7D0A3B946"_guid;

  uint64_t(EFIAPI* Read)(AddressSpace space, uint64_t address, size_t width);
  void(EFIAPI* Write)(AddressSpace space, uint64_t address, size_t width, uint64_t value);
  void(EFIAPI* Cpuid)(uint32_t leaf, uint32_t subleaf, CpuidResult* result);
  uint64_t(EFIAPI* ReadTimeStampCounter)();
};

}  // namespace efi

class Hardware {
 public:
  // The instructions themselves, for a replacement to pass on what it does not model.
  static const efi::HardwareAccess& Native();

  template <typename T = uint8_t>
  static T In(uint16_t port) {
    return Read<T>(efi::AddressSpace::Io, port);
  }
  template <typename T = uint8_t>
  static void Out(uint16_t port, std::type_identity_t<T> value) {
    Access().Write(efi::AddressSpace::Io, port, sizeof(T), value);
  }

  template <typename T>
  static T ReadMemory(efi::PhysicalAddress address) {
    return Read<T>(efi::AddressSpace::Memory, address);
  }
  template <typename T>
  static void WriteMemory(efi::PhysicalAddress address, std::type_identity_t<T> value) {
    Access().Write(efi::AddressSpace::Memory, address, sizeof(T), value);
  }

  template <typename T>
  static T ReadPci(PciAddress address) {
    return Read<T>(efi::AddressSpace::PciConfiguration, address.Encoded());
  }
  template <typename T>
  static void WritePci(PciAddress address, std::type_identity_t<T> value) {
    Access().Write(efi::AddressSpace::PciConfiguration, address.Encoded(), sizeof(T), value);
  }

  static uint64_t ReadMsr(uint32_t index) { return Read<uint64_t>(efi::AddressSpace::Msr, index); }
  static void WriteMsr(uint32_t index, uint64_t value) {
    Access().Write(efi::AddressSpace::Msr, index, sizeof(value), value);
  }

  static CpuidResult Cpuid(uint32_t leaf, uint32_t subleaf = 0);
  static uint64_t ReadTimeStampCounter() { return Access().ReadTimeStampCounter(); }

 private:
  static const efi::HardwareAccess& Access();

  template <typename T>
  static T Read(efi::AddressSpace space, uint64_t address) {
    return static_cast<T>(Access().Read(space, address, sizeof(T)));
  }
};
