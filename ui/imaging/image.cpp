#include "ui/imaging/image.h"

#include <algorithm>

#include "ui/skia_bridge.h"

namespace ui {
namespace {

constexpr int kLongestSide = 1 << 14;
constexpr size_t kMostPixels = 1 << 25;
constexpr size_t kScaledCopiesKept = 6;

// Bilinear sampling alone skips pixels when a picture shrinks to less than half.
SkSamplingOptions SamplingFor(Size from, Size to) {
  const bool shrinksMuch = from.width > 2 * to.width && from.height > 2 * to.height;
  return {SkFilterMode::kLinear, shrinksMuch ? SkMipmapMode::kNearest : SkMipmapMode::kNone};
}

}  // namespace

Ref<Image> Image::Create(Size size) {
  if (size.IsEmpty() || size.width > kLongestSide || size.height > kLongestSide) return nullptr;
  const size_t count = size_t(size.width) * size.height;
  if (count > kMostPixels) return nullptr;
  Result<Buffer> pixels = Buffer::Allocate(count * sizeof(uint32_t));
  if (!pixels) return nullptr;

  Ref<Image> image = MakeRef<Image>();
  image->pixels_ = std::move(*pixels);
  image->size_ = size;
  return image;
}

void Image::DetectOpacity() {
  opaque_ = std::all_of(Pixels(), Pixels() + PixelCount(), [](uint32_t pixel) { return AlphaOf(pixel) == kOpaque; });
}

Ref<const Image> Image::Scaled(Size size) const {
  if (IsEmpty()) return nullptr;
  if (size == size_) return this;
  for (const Ref<const Image>& copy : scaled_) {
    if (copy->size_ == size) return copy;
  }

  const Ref<Image> copy = Create(size);
  if (!copy) return nullptr;
  MakeSkCanvas(*copy)->drawImageRect(ViewOf(*this), ToSkRect(Rect::Of(size)), SamplingFor(size_, size));
  copy->opaque_ = opaque_;
  if (scaled_.size() == kScaledCopiesKept) scaled_.erase(scaled_.begin());
  scaled_.push_back(copy);
  return copy;
}

}  // namespace ui
