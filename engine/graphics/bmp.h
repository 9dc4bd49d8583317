// BMP files: the uncompressed ones of 1, 4, 8, 24 and 32 bits are read, and 24-bit ones are written.
#pragma once

#include "engine/graphics/image.h"

namespace engine {

bool IsBmpFile(ByteSpan file);
Result<DecodedImage> DecodeBmpImage(ByteSpan file);
Result<Buffer> EncodeBmpImage(const DecodedImage& image);

}  // namespace engine
