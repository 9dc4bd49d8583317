#include "ui/imaging/image_decoder.h"

#include "include/codec/SkBmpDecoder.h"
#include "include/codec/SkCodec.h"
#include "include/codec/SkPngDecoder.h"
#include "include/core/SkStream.h"
#include "ui/imaging/jpeg_image_decoder.h"
#include "ui/skia_bridge.h"

namespace ui {
namespace {

class SkiaImageDecoder final : public ImageDecoder {
 public:
  constexpr explicit SkiaImageDecoder(SkCodecs::Decoder format) : format_(format) {}

  bool Recognizes(ByteSpan file) const override { return format_.isFormat(file.data(), file.size()); }

  Result<Ref<Image>> Decode(ByteSpan file) const override {
    const std::unique_ptr<SkCodec> codec = Open(file);
    if (!codec) return Status::InvalidParameter;
    const Ref<Image> image = Image::Create(SizeOf(*codec));
    if (!image) return Status::OutOfResources;
    if (codec->getPixels(PixmapOf(*image)) != SkCodec::kSuccess) return Status::InvalidParameter;
    image->DetectOpacity();
    return image;
  }

  Result<Ref<Image>> DecodeLater(ByteSpan file) const override {
    std::shared_ptr<SkCodec> codec = Open(file);
    if (!codec) return Status::InvalidParameter;
    const Size size = SizeOf(*codec);
    const Image::Opacity opacity =
        codec->getInfo().isOpaque() ? Image::Opacity::Opaque : Image::Opacity::MayBeTranslucent;
    const Ref<Image> image = Image::Later(size, opacity, [codec = std::move(codec)](const Image& image) {
      return codec->getPixels(PixmapOf(image)) == SkCodec::kSuccess;
    });
    if (!image) return Status::OutOfResources;
    return image;
  }

 private:
  std::unique_ptr<SkCodec> Open(ByteSpan file) const {
    SkCodec::Result result;
    return format_.makeFromStream(SkMemoryStream::MakeDirect(file.data(), file.size()), &result, nullptr);
  }

  static Size SizeOf(const SkCodec& codec) { return {codec.dimensions().width(), codec.dimensions().height()}; }

  SkCodecs::Decoder format_;
};

constexpr JpegImageDecoder kJpegDecoder;
constexpr SkiaImageDecoder kPngDecoder(SkPngDecoder::Decoder());
constexpr SkiaImageDecoder kBmpDecoder(SkBmpDecoder::Decoder());
constexpr const ImageDecoder* kDecoders[] = {&kJpegDecoder, &kPngDecoder, &kBmpDecoder};

}  // namespace

const ImageDecoder* FindImageDecoder(ByteSpan file) {
  for (const ImageDecoder* decoder : kDecoders) {
    if (decoder->Recognizes(file)) return decoder;
  }
  return nullptr;
}

Result<Ref<Image>> DecodeImage(ByteSpan file) {
  const ImageDecoder* decoder = FindImageDecoder(file);
  if (!decoder) return Status::Unsupported;
  return decoder->Decode(file);
}

Result<Ref<Image>> DecodeImageLater(ByteSpan file) {
  const ImageDecoder* decoder = FindImageDecoder(file);
  if (!decoder) return Status::Unsupported;
  return decoder->DecodeLater(file);
}

}  // namespace ui
