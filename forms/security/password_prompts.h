// The password prompts of this room, in the form in which the engine asks for them.
#pragma once

#include "forms/security/drive_unlock.h"
#include "forms/security/setup_password.h"

namespace forms {

class PasswordPrompts final : public engine::SecurityPrompts {
 public:
  engine::AccessLevel PromptForSetupPassword(size_t tries) override { return forms::PromptForSetupPassword(tries); }
  void FreezeDriveSecurity() override { forms::FreezeDriveSecurity(); }
};

}  // namespace forms
