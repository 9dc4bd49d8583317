// Baseline JPEG with three components, sampled 4:4:4 or 4:2:0.
#pragma once

#include "engine/graphics/image.h"

namespace engine {

bool IsJpegFile(ByteSpan file);

// What a file says before its pixels, for a caller that accepts less than the decoder does.
struct JpegInfo {
  PixelSize size;
  bool hasJfifHeader = false;
  bool hasRestartSegment = false;
};

// Both refuse any other kind of JPEG with Unsupported, and a damaged one with InvalidParameter.
Result<JpegInfo> ParseJpegMarkers(ByteSpan file);
Result<DecodedImage> DecodeJpegImage(ByteSpan file);

}  // namespace engine
