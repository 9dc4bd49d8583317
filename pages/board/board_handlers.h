// The board's handlers for two of the engine's hooks.
#pragma once

namespace pages {

// After a legacy boot has come back: gives each other device of the option's group its try.
void ProcessBbsBootCurrent();

// At the power-on screen: resets the machine if a driver has asked for that.
void ApplyPendingResetRequest();

}  // namespace pages
