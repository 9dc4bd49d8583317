#include "uefi/module_state.h"

namespace {

state_detail::Registration* newestState = nullptr;

}  // namespace

void state_detail::Register(Registration& registration) {
  registration.earlier = std::exchange(newestState, &registration);
}

void DropModuleStates() {
  // A destructor may bring another state back to life; that one is then the newest and goes next.
  while (newestState) std::exchange(newestState, newestState->earlier)->drop();
}
