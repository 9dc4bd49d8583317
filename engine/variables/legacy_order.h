// The user's order of the devices within the legacy boot options: editing it, saving it, and its default.
#pragma once

#include "uefi/bytes.h"

namespace engine {

// The working order after the user has put `device`, a BBS index or the disabled marker, into the slot of the current
// legacy group that lies at `offset`.
Result<Bytes> EditLegacyDevOrder(size_t offset, uint16_t device);

// The stored order with the disabled marker in place of each disabled device.
void MarkDisabledLegacyDevices(MutableByteSpan order);

// Writes the groups in the order of their options in BootOrder, and the list of the disabled devices.
Status SaveLegacyDevOrder();

// The default groups that stand for the stored ones, in their order. When the devices have changed too much for that,
// the stored order is its own default.
Result<Bytes> MapDefaultLegacyDevOrder(ByteSpan defaults);

}  // namespace engine
