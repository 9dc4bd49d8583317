#include "engine/post/password_checks.h"

#include "engine/post/boot_console.h"
#include "engine/post/console.h"
#include "engine/security/passwords.h"
#include "uefi/log.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"

namespace engine {
namespace {

// One byte; any value but 0 asks for the password whatever the policy says.
constexpr VariableId kCheckUserPassword{u"CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"_guid};

// The platform's answer is a number of its own making: one that names no level grants nothing, so that the prompt
// fails closed.
AccessLevel KnownAccessLevel(uint32_t answer) {
  switch (AccessLevel{answer}) {
    case AccessLevel::User:
    case AccessLevel::Administrator:
      return AccessLevel{answer};
    default:
      return AccessLevel::None;
  }
}

AccessLevel Prompt(efi::PasswordPrompt which) {
  const efi::BootConsoleOverride* platform = ConnectBootConsoleOverride();
  if (!platform) return Security().PromptForSetupPassword(kPasswordTries);
  size_t tries = kPasswordTries;
  const AccessLevel level = KnownAccessLevel(platform->PromptForPassword(which, &tries, 0));
  SetSystemAccessLevel(level);
  return level;
}

void RequirePassword(efi::PasswordPrompt which) {
  if (Prompt(which) != AccessLevel::None) return;
  Log("halted: no valid password");
  for (;;) {
    WaitForKeyPress();
    DiscardKeys();
  }
}

}  // namespace

bool CheckPostPasswordHook() {
  if (SystemAccessLevel() != AccessLevel::None || !GetInstalledPasswords().user) return false;
  RequirePassword(efi::PasswordPrompt::PowerOn);
  return true;
}

bool GatePostPasswordCheck() {
  const auto* policy = Locate<efi::PostPasswordPolicy>();
  const bool waived = policy && policy->maySkipPassword && policy->passwordRequired != 1 &&
                      ReadVariableAs<uint8_t>(kCheckUserPassword).ValueOr(0) == 0;
  return !waived && CheckPostPasswordHook();
}

void CheckSystemPasswordHook() {
  if (SystemAccessLevel() != AccessLevel::None) return;
  if (GetInstalledPasswords().administrator) {
    RequirePassword(efi::PasswordPrompt::Setup);
  } else {
    SetSystemAccessLevel(AccessLevel::Administrator);
  }
}

}  // namespace engine
