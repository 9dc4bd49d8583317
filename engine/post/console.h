// The consoles as the power-on screen, the boot flow and the text boxes drive them directly: the switch of console
// control between text and graphics, and the keyboard waited for or emptied.
#pragma once

namespace engine {

// These do nothing without console control.
void SwitchConsoleToText();
void SwitchConsoleToGraphics();
bool IsConsoleInGraphicsMode();

// Returns when a key is ready to be read. It also works in a notification, where nothing may be waited for.
void WaitForKeyPress();
void DiscardKeys();

}  // namespace engine
