// Numbers that differ from one second to the next, for DNS transaction ids and PPP magic numbers. Not for secrets.
#pragma once

#include "uefi/services.h"

namespace netupdate {

inline uint32_t NetRandom32() {
  const efi::Time now = CurrentTime().ValueOr({});
  const uint32_t timeOfDay = (~uint32_t{now.hour} << 24) | (now.day << 16) | (now.minute << 8) | now.second;
  return timeOfDay ^ (now.year << 7) ^ now.nanosecond;
}

}  // namespace netupdate
