// The way into a run of setup, and the hot keys that work on all of its screens.
#pragma once

#include "uefi/protocols/console.h"

namespace forms {

// Shows the graphical setup until the user leaves it.
Status RunSetup();
bool IsSetupRunning();

// Tells the platform that setup or the boot menu is being entered, and has the password checked. Once per boot.
void SignalSetupEnter();

void DispatchSetupHotKey(const efi::KeyData& key);

}  // namespace forms
