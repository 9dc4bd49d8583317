#include "engine/graphics/image.h"

#include <algorithm>

namespace engine {
namespace {

// Twice an 8K screen.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

// Positions in the source have eight bits of fraction.
constexpr int kFractionBits = 8;
constexpr int kOne = 1 << kFractionBits;

}  // namespace

Result<DecodedImage> DecodedImage::Allocate(PixelSize size) {
  const uint64_t count = uint64_t{size.width} * size.height;
  if (count == 0 || count > kMaxPixels) return Status::Unsupported;
  return DecodedImage(size, TRY(Buffer::Allocate(count * sizeof(efi::BltPixel))));
}

Result<DecodedImage> ResizeImageBilinear(const DecodedImage& source, PixelSize size) {
  DecodedImage target = TRY(DecodedImage::Allocate(size));
  const uint64_t stepX = uint64_t{source.width()} * kOne / size.width;
  const uint64_t stepY = uint64_t{source.height()} * kOne / size.height;

  for (uint32_t y = 0; y < size.height; ++y) {
    const uint64_t row = y * stepY / kOne;
    const int down = static_cast<int>(y * stepY % kOne);
    const auto upper = source.Row(row);
    const auto lower = source.Row(std::min<uint64_t>(row + 1, source.height() - 1));

    uint64_t position = 0;
    for (efi::BltPixel& pixel : target.Row(y)) {
      const uint64_t left = position / kOne;
      const uint64_t right = std::min<uint64_t>(left + 1, source.width() - 1);
      const int across = static_cast<int>(position % kOne);
      for (const auto channel : {&efi::BltPixel::blue, &efi::BltPixel::green, &efi::BltPixel::red}) {
        const int top = upper[left].*channel * (kOne - across) + upper[right].*channel * across;
        const int bottom = lower[left].*channel * (kOne - across) + lower[right].*channel * across;
        pixel.*channel = static_cast<uint8_t>((top * (kOne - down) + bottom * down) >> (2 * kFractionBits));
      }
      position += stepX;
    }
  }
  return target;
}

}  // namespace engine
