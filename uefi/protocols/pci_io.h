// One function of a PCI device.
#pragma once

#include "uefi/types.h"

namespace efi {

inline constexpr Guid kPciRootBridgeIoGuid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;

// Offsets in a function's configuration space.
inline constexpr uint32_t kPciIdOffset = 0x00;     // The vendor id, with the device id above it.
inline constexpr uint32_t kPciClassOffset = 0x0A;  // The subclass, with the base class above it.
inline constexpr uint32_t kPciBaseClassOffset = 0x0B;
inline constexpr uint8_t kPciClassDisplay = 3;

enum class PciWidth : uint32_t { Bits8, Bits16, Bits32, Bits64 };

struct PciIo {
  static constexpr Guid kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;

  UnusedService memoryAndPortAccess[6];
  Status(EFIAPI* ReadConfiguration)(PciIo* self, PciWidth width, uint32_t offset, size_t count, void* buffer);
  Status(EFIAPI* WriteConfiguration)(PciIo* self, PciWidth width, uint32_t offset, size_t count, const void* buffer);
  UnusedService busMastering[6];
  Status(EFIAPI* GetLocation)(PciIo* self, size_t* segment, size_t* bus, size_t* device, size_t* function);
  UnusedService attributes[3];
  uint64_t romSize;
  void* romImage;
};
static_assert(sizeof(PciIo) == 160);

}  // namespace efi
