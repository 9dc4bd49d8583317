// Which firmware this is, and for which board. The image carries that as a small text file, so that a release can be
// stamped without being built again.
#pragma once

#include <string>

#include "uefi/bytes.h"
#include "uefi/guid.h"

inline constexpr Guid kFirmwareIdentityFile = "3B9D61C4-7E20-4A85-B1F3-D06C8A5E9247"_guid;

struct FirmwareIdentity {
  std::string model;
  std::string version;  // Four digits.
  std::string date;     // As month/day/year.
};

// One line for each member.
Result<FirmwareIdentity> ParseFirmwareIdentity(ByteSpan text);

// The settings of the build, where the image has no identity file.
FirmwareIdentity RunningFirmware();
