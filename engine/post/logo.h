// What the graphical power-on screen shows: the logo, other drivers' badges, and how to enter setup.
#pragma once

namespace engine {

void ShowPostLogoHook();

// On a screen too fine for the console's font, a picture takes the place of the text prompt.
void ShowHighResolutionPromptImage();

}  // namespace engine
