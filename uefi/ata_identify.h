// The words of a drive's ATA IDENTIFY data that more than one module reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace efi {

inline constexpr size_t kSataCapabilitiesWord = 76;
// A drive that does not report its serial capabilities leaves every bit set.
inline constexpr uint16_t kSataCapabilitiesNotReported = 0xFFFF;

}  // namespace efi
