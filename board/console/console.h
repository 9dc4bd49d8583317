// Console control, key codes and the list of video modes.
#pragma once

#include "uefi/status.h"

namespace board {

Status InstallConsoleControl();

// Serves the keys of the console-input handle, which gathers all keyboards, as key records.
Status InstallKeyCodes();

// The setup takes the first mode that is 1024 pixels wide, and the video driver lists 1024 x 600 first. From now on
// each display answers for that mode with 1024 x 768.
Status HideNetbookVideoMode();

}  // namespace board
