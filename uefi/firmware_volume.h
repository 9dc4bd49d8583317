// Data files in the firmware volumes.
#pragma once

#include "uefi/bytes.h"
#include "uefi/guid.h"

// The raw section of a file, from the first volume that has it.
Result<Buffer> ReadFirmwareVolumeRawSection(const Guid& file);
