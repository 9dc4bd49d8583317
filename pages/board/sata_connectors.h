// How the board wires the SATA ports of its two controllers to its connectors. The boot options and the system
// information name a drive's connector by these.
#pragma once

#include <cstdint>

namespace pages {

// Connector numbers, from 1 (SATA6G_1), by port.
inline constexpr uint8_t kChipsetSataConnectors[] = {1, 2, 5, 6, 3, 4, 7, 8};
inline constexpr uint8_t kProcessorSataConnectors[] = {5, 6, 5, 6, 1, 1, 1, 1};

}  // namespace pages
