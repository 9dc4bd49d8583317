// Looks into capsules and firmware images. Everything here is a function of the bytes that it is given, and trusts none
// of them.
#pragma once

#include <functional>

#include "uefi/bytes.h"
#include "uefi/guid.h"

namespace pages {

// The image inside a firmware capsule. Any other file is taken to be the image itself.
Result<ByteSpan> UnwrapFirmwareImage(ByteSpan file);

// The firmware capsule in what the platform has handed over, which may have one more capsule header, `wrapper`.
Result<ByteSpan> FindFirmwareCapsule(ByteSpan handedOver, const Guid& wrapper);

bool HoldsFirmwareVolume(ByteSpan image);

// For the sections that only the platform can open; without them such sections are passed over. Neither may return
// more than `limit` bytes.
struct SectionOpeners {
  std::function<Result<Buffer>(const Guid& format, ByteSpan wholeSection, size_t limit)> guided = {};
  std::function<Result<Buffer>(ByteSpan compressed, size_t limit)> standard = {};
};

// The PE32 section of the named file, in whichever volume and under whatever compression it lies.
Result<Buffer> FindDriverInImage(ByteSpan image, const Guid& file, const SectionOpeners& openers = {});

}  // namespace pages
