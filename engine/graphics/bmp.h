// BMP files: the uncompressed ones of 1, 4, 8, 24 and 32 bits are read, and 24-bit ones are written.
#pragma once

#include "engine/graphics/image.h"

namespace engine {

bool IsBmpFile(ByteSpan file);
Result<DecodedImage> DecodeBmpImage(ByteSpan file);
// A 24-bit file. With a buffer size larger than the file, the file lies at the start of that many zeroed bytes.
Result<Buffer> EncodeBmpImage(const DecodedImage& image, size_t bufferSize = 0);

}  // namespace engine
