// Optional protocols through which other drivers of the board take part in the engine's hooks.
#pragma once

#include "uefi/types.h"

namespace efi {

struct KeyPollListener {
  static constexpr Guid kGuid = "C7D5F90C-142D-4378-9CEA-50999C883913"_guid;

  UnusedService unused;
  Status(EFIAPI* Poll)(KeyPollListener* self, uint64_t reserved);
};

struct LoaderListener {
  static constexpr Guid kGuid = "A33319B5-8EE1-45E0-8C9F-809F5B0902CC"_guid;

  void(EFIAPI* BeforeStart)();
  void(EFIAPI* AfterReturn)();
};

// Lets the board send a boot to the Windows boot manager of a fixed disk.
struct BootRedirection {
  static constexpr Guid kGuid = "473A2909-ED0E-4A61-8792-DC3383C8C01A"_guid;
  static constexpr uint8_t kRequested = 1;

  struct Target {
    uint8_t state;
    char16_t folder[128];  // Below the EFI folder.
  };

  UnusedService unused;
  void(EFIAPI* NotifySetupEntered)();
  Boolean(EFIAPI* ShouldRedirect)();
  void(EFIAPI* GetTarget)(Target* target);
};

// Places tables below the first megabyte, where software that knows nothing of UEFI looks for them.
struct LegacyTableCopy {
  static constexpr Guid kGuid = "01FA319E-C36C-4F19-9D9D-D0290DBEE928"_guid;

  struct Placement {
    PhysicalAddress address;
    uint64_t size;
  };

  UnusedService unused;
  Status(EFIAPI* Copy)(const void* table, size_t alignment, size_t size, Placement* placement);
};

// What the TPM driver has found.
struct TpmStatus {
  static constexpr Guid kGuid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  uint8_t reserved[3];
  uint8_t hardwareState;
  uint8_t supported;
  uint8_t reserved2[3];
  uint8_t deviceType;
  uint8_t enabled;
  uint8_t active;
  uint8_t owned;
  uint8_t pendingOperation;
  uint8_t lastResult;
  uint8_t error;
  uint8_t reserved3[4];
  uint8_t version2Device;
  uint8_t reserved4[3];
  uint8_t interfaceType;
  uint32_t supportedBanks;
};
static_assert(offsetof(TpmStatus, version2Device) == 19 && offsetof(TpmStatus, supportedBanks) == 24);

#pragma pack(push, 1)
struct SataLink {
  SataLink* next;
};

struct SataDevice {
  uint8_t opaque[0x23];
  uint16_t identify[256];
  uint8_t opaque2[0x175];
  SataLink link;
};
static_assert(offsetof(SataDevice, link) == 0x398);

struct SataCommand {
  uint8_t reserved[12];
  uint16_t features;
  uint16_t count;
  uint8_t reserved2[7];
  uint8_t command;
  uint8_t reserved3[25];
};
static_assert(offsetof(SataCommand, command) == 23 && sizeof(SataCommand) == 49);
#pragma pack(pop)

struct SataBus {
  static constexpr Guid kGuid = "B2FA4764-3B6E-43D3-91DF-87D15A3E5668"_guid;

  uint8_t opaque[0x58];
  SataLink* firstDevice;
  uint8_t opaque2[0x50];
  Status(EFIAPI* ExecuteNonDataCommand)(SataDevice* device, const SataCommand* command);
};
static_assert(offsetof(SataBus, ExecuteNonDataCommand) == 0xB0);

}  // namespace efi
