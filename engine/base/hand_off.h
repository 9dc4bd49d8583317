// What the earlier phases of the firmware left for us: configuration tables and the hand-off block list.
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "uefi/guid.h"

namespace engine {

// Null when the system table has none with this GUID.
void* FindConfigurationTable(const Guid& guid);

enum class BootMode : uint32_t { FullConfiguration = 0, FlashUpdate = 18, Recovery = 32 };

BootMode GetBootMode();

// The memory of every UEFI capsule that was handed over, in order.
std::vector<ByteSpan> FindUefiCapsuleHobs();

}  // namespace engine
