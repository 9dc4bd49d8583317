// BMP files, as a logo or a picture on a stick brings them. What decodes must come out the same after a round trip
// through the encoder, which writes the screen captures.
#include "engine/graphics/bmp.h"

#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan file(data, size);
  (void)engine::IsBmpFile(file);
  const Result<engine::DecodedImage> image = engine::DecodeBmpImage(file);
  if (!image) return 0;

  const Result<Buffer> encoded = engine::EncodeBmpImage(*image);
  if (!encoded) return 0;
  const Result<engine::DecodedImage> again = engine::DecodeBmpImage(encoded->span());
  if (!again || again->size() != image->size() ||
      !SameBytes(ByteSpanAt(again->pixels(), image->width() * image->height() * sizeof(efi::BltPixel)),
                 ByteSpanAt(image->pixels(), image->width() * image->height() * sizeof(efi::BltPixel)))) {
    __builtin_trap();
  }
  return 0;
}
