// Drive passwords around the boot: locked drives are unlocked as the platform announces them, and all are frozen
// before an operating system could give them a password of its own.
#pragma once

namespace forms {

// A handler of the power-on password hook. The prompts come from a notification, so it reports that it showed none.
bool RegisterDriveSecurityNotify();

// Once per boot. A drive that arrives afterwards is listed, but its password is not asked for.
void FreezeDriveSecurity();

}  // namespace forms
