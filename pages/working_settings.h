// The board's variables as the user has edited them so far.
#pragma once

#include <string_view>

#include "uefi/platform/setup_variable.h"

namespace pages {

// The working copy itself, not a copy of it; empty when setup has no such variable.
MutableByteSpan FindSetupVariableByName(std::u16string_view name, const Guid& vendor);

// For a packed struct that names its variable. Null when that is missing or too short.
template <typename Stored>
Stored* WorkingSettings() {
  static_assert(alignof(Stored) == 1);
  const MutableByteSpan value = FindSetupVariableByName(Stored::kName, Stored::kGuid);
  return value.size() >= sizeof(Stored) ? reinterpret_cast<Stored*>(value.data()) : nullptr;
}

}  // namespace pages
