// The two moments at which a password is asked for. Whoever fails the prompt gets no further without a reset.
#pragma once

namespace engine {

// At power-on. True when it asked.
bool CheckPostPasswordHook();

// The same, unless the platform's policy lets this boot go without.
bool GatePostPasswordCheck();

// On the way into setup.
void CheckSystemPasswordHook();

}  // namespace engine
