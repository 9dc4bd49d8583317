// The prompt for the user or the administrator password.
#pragma once

#include "engine/security/passwords.h"
#include "forms/tables/records.h"

namespace forms {

// Sets and returns the level that was granted; None when all tries failed. Esc costs no try.
engine::AccessLevel PromptForSetupPassword(size_t tries);

// Whether a password question holds a password.
bool IsPasswordControlSet(const ControlRecord& control);

}  // namespace forms
