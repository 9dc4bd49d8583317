#include "ui/imaging/jpeg_image_decoder.h"

#include <algorithm>

#include "engine/graphics/jpeg.h"

namespace ui {

bool JpegImageDecoder::Recognizes(ByteSpan file) const { return engine::IsJpegFile(file); }

Result<Ref<Image>> JpegImageDecoder::Decode(ByteSpan file) const {
  const engine::JpegInfo info = TRY(engine::ParseJpegMarkers(file));
  if (!info.hasJfifHeader || info.hasRestartSegment) return Status::Unsupported;

  const engine::DecodedImage decoded = TRY(engine::DecodeJpegImage(file));
  const Ref<Image> image = Image::Create({static_cast<int>(decoded.width()), static_cast<int>(decoded.height())});
  if (!image) return Status::OutOfResources;
  std::transform(decoded.pixels(), decoded.pixels() + image->PixelCount(), image->Pixels(),
                 [](efi::BltPixel pixel) { return kBlack | pixel.red << 16 | pixel.green << 8 | pixel.blue; });
  image->SetOpaque(true);
  return image;
}

}  // namespace ui
