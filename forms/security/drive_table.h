// The drives that can have a password: their names, and what this boot has learnt about each.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "uefi/bytes.h"
#include "uefi/platform/drive_security.h"
#include "uefi/protocols/hii.h"

namespace forms {

// The platform is shown these records.
struct DriveSecurityRecord {
  ~DriveSecurityRecord() { Wipe(password); }

  efi::DriveSecurity* security = nullptr;
  efi::HiiHandle strings = nullptr;
  efi::StringId modelName = 0;
  efi::StringId displayName = 0;
  bool locked = false;
  bool unlockedWithMaster = false;
  bool prompted = false;
  efi::DrivePassword password{};  // The one that unlocked the drive; clearing a password takes it again.
  efi::Handle handle = nullptr;
};

// Lists the drives, in the order of their handles. While the handles stay the same the table does too; when they change
// it is built again, one that was there before keeping its record, and the records move.
std::span<DriveSecurityRecord> RefreshDriveTable();

// Null when there is no such drive.
DriveSecurityRecord* GetDriveRecord(size_t index);

Result<uint16_t> ReadSecurityStatus(efi::DriveSecurity& drive);

}  // namespace forms
