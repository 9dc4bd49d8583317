// What the secure boot page shows of the key stores and the secure boot mode. None of it is a setting, so it is
// published again after defaults were loaded or changes discarded.
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"

namespace engine {

enum class KeyStoreState : uint8_t { Absent, Present, Default, DefaultAndMore, PlaceholderKey };

struct SignatureList {
  Guid type;
  ByteSpan bytes;           // The whole list.
  ByteSpan firstSignature;  // Without its owner; empty when the list is too short for one.
};

// The lists of a key store. SecurityViolation when there is none, or one is malformed or of an unknown type.
Result<std::vector<SignatureList>> ValidateSignatureLists(ByteSpan store);

// A damaged key store stops it, and nothing is published.
void PublishSecureBootStateHandler();

// The firmware changes its mode at once when a driver's form deletes or enrolls a key, so the rows that show a mode
// variable read it again whenever a page is shown.
void RereadSecureBootModeVariables();

}  // namespace engine
