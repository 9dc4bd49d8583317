// The flash tool's way to an image over the Internet: a popup that asks how to connect, connects, looks in the update
// server's index for a newer image, downloads it and hands it to the flash tool, which checks it like any file.
#pragma once

namespace pages {

// While the flash tool runs. A connection from an earlier call is used again, and goes straight to the index.
void StartOnlineUpdate();

// True when the network stack is on. Otherwise offers to switch it on, which ends in a reset into the flash tool.
bool ConfirmNetworkStackEnable();

}  // namespace pages
