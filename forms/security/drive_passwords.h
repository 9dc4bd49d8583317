// Drive passwords in setup: the variable behind the drive page, and the checking and changing of the passwords of the
// drive that the page shows.
#pragma once

#include <string_view>

#include "forms/security/drive_table.h"
#include "forms/tables/records.h"

namespace forms {

Status UnlockDrive(std::u16string_view text, DriveSecurityRecord& drive, efi::DrivePasswordKind kind);

// Stores the variable as it is before a drive is chosen: empty but for the number of drives.
void ResetDriveSecurityVariable(size_t driveCount);

// Makes it the drive that the page shows, and puts its state into the variable and its working copy. Returns its name
// among our own strings, or 0 when there is no such drive.
efi::StringId UpdateDriveSecurityVariable(size_t index);
// Only the name, for a list of the drives; the page keeps its drive.
efi::StringId GetDriveDisplayName(size_t index);

// Puts the current drive's state into the working copy again.
void RefreshDriveSecurityVariable();

// Whether the drive has the kind of password that the question edits.
bool IsDrivePasswordSet(const ControlRecord& control);

// Lets the drive judge the text. Unsupported when it is wrong or there is no such password.
Status CheckDrivePasswordEntry(const ControlRecord& control, std::u16string_view text);

// An empty text clears the password. Unsupported for a question of another variable; else the drive's answer.
Status SetDrivePasswordFromControl(const ControlRecord& control, std::u16string_view text);

}  // namespace forms
