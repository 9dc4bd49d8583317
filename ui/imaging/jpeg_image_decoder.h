// JPEG for the interface, on the engine's decoder: baseline JFIF files, sampled 4:4:4 or 4:2:0, without restart
// intervals.
#pragma once

#include "ui/imaging/image_decoder.h"

namespace ui {

class JpegImageDecoder final : public ImageDecoder {
 public:
  bool Recognizes(ByteSpan file) const override;
  Result<Ref<Image>> Decode(ByteSpan file) const override;
};

}  // namespace ui
