// The rules for changing the password of a question: a setup password, a drive's, or one of another driver's form.
#pragma once

#include <string_view>

#include "engine/security/secret_text.h"
#include "forms/tables/records.h"

namespace pages {

// What the user has typed into the three fields.
struct PasswordEntry {
  engine::SecretText current;
  engine::SecretText created;
  engine::SecretText confirmed;
};

enum class PasswordVerdict {
  Accepted,
  ClearsOld,  // Only the current password was given, which takes a confirmation.
  Invalid,    // The new one is too short or was not repeated, or the current one is missing.
  WrongCurrent,
};

bool IsPasswordInstalled(const forms::ControlRecord& control);

// Setup and drive passwords are put into upper case.
PasswordVerdict ValidatePasswordDialog(const forms::ControlRecord& control, PasswordEntry& entry);

// A drive takes its password at once; any other goes into the working copy. An empty text clears it. After a refusal,
// by the drive or by the question's driver, the old password stands.
Status CommitPassword(const forms::ControlRecord& control, std::u16string_view text);

}  // namespace pages
