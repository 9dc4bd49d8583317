// From the bytes of a PNG, BMP or JPEG file to a picture.
#pragma once

#include "uefi/bytes.h"
#include "ui/imaging/image.h"

namespace ui {

class ImageDecoder {
 public:
  virtual bool Recognizes(ByteSpan file) const = 0;
  // A damaged or incomplete file fails as a whole.
  virtual Result<Ref<Image>> Decode(ByteSpan file) const = 0;
  // Reads just the size now, where the format allows it, and the pixels when they are first needed (Image::Later): the
  // file must last until then. A file damaged beyond its header then gives a transparent picture.
  virtual Result<Ref<Image>> DecodeLater(ByteSpan file) const { return Decode(file); }

 protected:
  ~ImageDecoder() = default;
};

// Chooses by the first bytes; null when no decoder knows them.
const ImageDecoder* FindImageDecoder(ByteSpan file);

Result<Ref<Image>> DecodeImage(ByteSpan file);
Result<Ref<Image>> DecodeImageLater(ByteSpan file);

}  // namespace ui
