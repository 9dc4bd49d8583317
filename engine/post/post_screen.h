// The power-on screen: it comes up as soon as the consoles are there, and from then on hot keys are polled.
#pragma once

#include "engine/security/passwords.h"
#include "uefi/scope.h"
#include "uefi/status.h"

namespace engine {

// What the user wants the power-on screen to show; Text unless the password record is whole.
PostDisplay StoredPostDisplay();

// The consoles that are already there are taken up before this returns.
Status RegisterConsoleNotifications();

// For the boot flow: brings up the screen, and asks for the power-on password, if a missing console has kept either
// from happening.
void EnsurePostScreenStarted();

void StopPostKeyPolling();

// While the result lives, the poll in the background leaves the keys to a dialog.
ScopedValue<bool> PausePostKeyPolling();

// Blanks the screen, and tells the operating system that the logo is gone.
void ClearLogoScreen();

}  // namespace engine
