#include "engine/hooks/key_action.h"

#include <initializer_list>

namespace engine {

bool MatchKeyShiftState(uint32_t actual, uint32_t required) {
  actual &= ~efi::kShiftStateValid;
  required &= ~efi::kShiftStateValid;
  for (const uint32_t pair : {kEitherShift, kEitherControl, kEitherAlt, kEitherLogo}) {
    if ((required & pair) == pair && (actual & pair) != 0) actual |= pair;
  }
  return actual == required;
}

}  // namespace engine
