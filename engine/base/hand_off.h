// What the earlier phases of the firmware left for us: configuration tables and the hand-off block list.
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "uefi/configuration_table.h"
#include "uefi/hand_off_block.h"

namespace engine {

using ::FindConfigurationTable;
using efi::BootMode;

BootMode GetBootMode();

// The memory of every UEFI capsule that was handed over, in order.
std::vector<ByteSpan> FindUefiCapsuleHobs();

}  // namespace engine
