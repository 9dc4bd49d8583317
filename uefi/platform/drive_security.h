// The platform's drive security protocol: the passwords of one drive with the ATA security feature.
#pragma once

#include <array>

#include "uefi/types.h"

namespace efi {

// Upper-case 8-bit text, padded with zeros.
using DrivePassword = std::array<uint8_t, 33>;

enum class DrivePasswordKind : uint16_t { User, Master };

inline constexpr uint16_t kDriveSecuritySupported = 1 << 0;
inline constexpr uint16_t kDriveSecurityEnabled = 1 << 1;
inline constexpr uint16_t kDriveLocked = 1 << 2;
inline constexpr uint16_t kDriveFrozen = 1 << 3;
inline constexpr uint16_t kDriveAttemptsExhausted = 1 << 4;

inline constexpr uint32_t kDriveMasterPasswordSet = 1 << 16;
inline constexpr uint32_t kDriveUserPasswordSet = 1 << 17;

enum class DriveBus : uint32_t { Ide, Ahci, Other };

inline constexpr size_t kDriveModelLength = 40;

struct DriveName {
  const char* language;
  const char16_t* model;
};

// What DriveSecurity::device points to, by bus. The rest of each record is private to the bus driver. A drive on a
// bus of any other kind has no bus driver's record between: its interface points at the drive's name itself.
struct IdeDriveRecord {
  uint8_t opaque[0x2A0];
  const DriveName* name;
};

struct AhciDriveRecord {
  uint8_t opaque[0x228];
  const DriveName* name;
};

struct OtherDriveRecord {
  struct Controller {
    uint8_t opaque[0x178];
    const DriveName* name;
  };

  uint8_t opaque[0x28];
  const Controller* controller;
};

struct DriveSecurity {
  static constexpr Guid kGuid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;

  Status(EFIAPI* GetStatus)(DriveSecurity* self, uint16_t* status);
  Status(EFIAPI* SetPassword)(DriveSecurity* self, DrivePasswordKind kind, const DrivePassword* password,
                              uint16_t revision);
  Status(EFIAPI* Unlock)(DriveSecurity* self, DrivePasswordKind kind, const DrivePassword* password);
  Status(EFIAPI* DisablePassword)(DriveSecurity* self, DrivePasswordKind kind, const DrivePassword* password);
  Status(EFIAPI* Freeze)(DriveSecurity* self);
  UnusedService reserved;
  Status(EFIAPI* GetPasswordFlags)(DriveSecurity* self, uint32_t* flags);

  const void* device;
  DriveBus bus;

  // Setup tells the platform here where it keeps its drive count and the pointer to its drive table.
  const uint16_t* setupDriveCount;
  const void* setupDriveTable;
};
static_assert(offsetof(DriveSecurity, device) == 0x38 && offsetof(DriveSecurity, setupDriveTable) == 80);

// Markers without an interface. The platform puts the first on a handle to have its drives unlocked, and setup
// answers with the second on the same handle and with the third when it has been through all of them.
inline constexpr Guid kDriveUnlockRequest = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
inline constexpr Guid kDriveUnlockHandled = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;
inline constexpr Guid kDriveUnlockFinished = "6DE538E4-E391-4881-806C-C8F966FBEE35"_guid;

}  // namespace efi
