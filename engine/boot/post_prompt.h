// The platform's turn before the boot timeout: it may show what it found at power-on and send the user to setup.
#pragma once

namespace engine {

void RunPlatformPostPrompt();

}  // namespace engine
