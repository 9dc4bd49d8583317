// The Legacy BIOS protocol of a compatibility support module, and its table of bootable devices.
#pragma once

#include "uefi/types.h"

namespace efi {

enum class BbsDeviceType : uint16_t { Floppy = 1, HardDrive, CdRom, Pcmcia, Usb, Network, Bev = 0x80 };

// The enabled device with the lowest priority boots first. The highest values are not priorities.
inline constexpr uint16_t kBbsDoNotBoot = 0xFFFC;
inline constexpr uint16_t kBbsLowestPriority = 0xFFFD;
inline constexpr uint16_t kBbsUnprioritized = 0xFFFE;
inline constexpr uint16_t kBbsIgnoreEntry = 0xFFFF;

struct BbsTableEntry {
  uint16_t bootPriority;
  uint32_t bus;
  uint32_t device;
  uint32_t function;
  uint8_t deviceClass;
  uint8_t deviceSubclass;
  uint16_t manufacturerOffset;
  uint16_t manufacturerSegment;
  BbsDeviceType deviceType;
  uint16_t statusFlags;
  uint16_t bootHandlerOffset;
  uint16_t bootHandlerSegment;
  uint16_t descriptionOffset;
  uint16_t descriptionSegment;
  uint32_t reserved[5];
  uint8_t assignedDriveNumber;
  uint32_t reserved2[2];
  Handle handle;
} __attribute__((packed));
static_assert(offsetof(BbsTableEntry, deviceType) == 20 && offsetof(BbsTableEntry, assignedDriveNumber) == 52);
static_assert(offsetof(BbsTableEntry, handle) == 61 && sizeof(BbsTableEntry) == 69);

struct LegacyBios {
  static constexpr Guid kGuid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

  UnusedService int86;
  UnusedService farCall86;
  UnusedService checkPciRom;
  UnusedService installPciRom;
  Status(EFIAPI* LegacyBoot)(LegacyBios* self, const DevicePathHeader* path, uint32_t optionsSize, const void* options);
  UnusedService updateKeyboardLedStatus;
  Status(EFIAPI* GetBbsInfo)(LegacyBios* self, uint16_t* driveCount, void** drives, uint16_t* entryCount,
                             BbsTableEntry** entries);
};

}  // namespace efi
