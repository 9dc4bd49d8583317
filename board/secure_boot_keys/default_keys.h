// The board's default Secure Boot key stores, which the build takes from the base firmware's template with keys.
#pragma once

#include <span>

#include "uefi/bytes.h"

namespace board {

struct DefaultKeyStore {
  const char16_t* name;
  std::span<const uint8_t> keys;  // EFI signature lists.
};

// PKDefault, KEKDefault, dbDefault and dbxDefault.
extern const DefaultKeyStore kDefaultKeyStores[4];

}  // namespace board
