#include "ui/imaging/image.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "uefi/module_state.h"
#include "ui/skia_bridge.h"

namespace ui {
namespace {

constexpr int kLongestSide = 1 << 14;
constexpr size_t kMostPixels = 1 << 25;
constexpr size_t kScaledCopiesKept = 6;

using Contents = Image::Contents;

// Firmware wipes what is given back to its pool, which can take as long as painting it did. Pictures come and go in the
// same few sizes, so their memory is kept for the next one.
class SpareMemory {
 public:
  Result<Buffer> Take(size_t size, Contents pixels) {
    const auto fits = [size](const Buffer& spare) { return size <= spare.size() && spare.size() <= size + size / 2; };
    const auto found = std::find_if(spares_.rbegin(), spares_.rend(), fits);
    if (found == spares_.rend()) return Allocate(size, pixels);
    Buffer buffer = std::move(*found);
    spares_.erase(std::next(found).base());
    bytes_ -= buffer.size();
    if (pixels == Contents::Transparent) std::memset(buffer.data(), 0, size);
    return buffer;
  }

  void Keep(Buffer buffer) {
    if (buffer.empty() || buffer.size() > kMostBytes) return;
    bytes_ += buffer.size();
    spares_.push_back(std::move(buffer));
    while (bytes_ > kMostBytes || spares_.size() > kMostBuffers) {
      bytes_ -= spares_.front().size();
      spares_.erase(spares_.begin());
    }
  }

  void Free() { *this = {}; }

 private:
  static constexpr size_t kMostBytes = 10 << 20;
  static constexpr size_t kMostBuffers = 256;

  static Result<Buffer> New(size_t size, Contents pixels) {
    return pixels == Contents::Transparent ? Buffer::Allocate(size) : Buffer::AllocateUnwritten(size);
  }

  Result<Buffer> Allocate(size_t size, Contents pixels) {
    if (Result<Buffer> buffer = New(size, pixels)) return buffer;
    Free();
    return New(size, pixels);
  }

  // The oldest first.
  std::vector<Buffer> spares_;
  size_t bytes_ = 0;
};

// Bilinear sampling alone skips pixels when a picture shrinks to less than half.
SkSamplingOptions SamplingFor(Size from, Size to) {
  const bool shrinksMuch = from.width > 2 * to.width && from.height > 2 * to.height;
  return {SkFilterMode::kLinear, shrinksMuch ? SkMipmapMode::kNearest : SkMipmapMode::kNone};
}

bool IsReasonable(Size size) {
  return !size.IsEmpty() && size.width <= kLongestSide && size.height <= kLongestSide &&
         size_t(size.width) * size.height <= kMostPixels;
}

}  // namespace

Result<Buffer> Image::TakePixels(Size size, Contents pixels) {
  return ModuleState<SpareMemory>().Take(size_t(size.width) * size.height * sizeof(uint32_t), pixels);
}

Ref<Image> Image::Create(Size size, Contents contents) {
  if (!IsReasonable(size)) return nullptr;
  Result<Buffer> pixels = TakePixels(size, contents);
  if (!pixels) return nullptr;

  Ref<Image> image = MakeRef<Image>();
  image->pixels_ = std::move(*pixels);
  image->size_ = size;
  return image;
}

Ref<Image> Image::Later(Size size, Opacity opacity, std::function<bool(const Image&)> decode) {
  if (!IsReasonable(size)) return nullptr;
  Ref<Image> image = MakeRef<Image>();
  image->size_ = size;
  image->opaque_ = opacity == Opacity::Opaque;
  image->decode_ = std::move(decode);
  return image;
}

void Image::Decode() const {
  const std::function<bool(const Image&)> decode = std::exchange(decode_, nullptr);
  Result<Buffer> pixels = TakePixels(size_, Contents::Unwritten);
  if (!pixels) {
    size_ = {};
    opaque_ = false;
    return;
  }
  pixels_ = std::move(*pixels);
  if (!decode(*this)) {
    std::memset(pixels_.data(), 0, pixels_.size());
    opaque_ = false;
  }
  // A format without transparency needs no look at the pixels.
  if (opaque_) {
    ink_ = Rect::Of(size_);
  } else {
    DetectOpacity();
  }
}

Image::~Image() { ModuleState<SpareMemory>().Keep(std::move(pixels_)); }

void Image::FreeSpareMemory() { ModuleState<SpareMemory>().Free(); }

void Image::DetectOpacity() const {
  const uint32_t* pixels = std::as_const(*this).Pixels();
  opaque_ = std::all_of(pixels, pixels + PixelCount(), [](uint32_t pixel) { return AlphaOf(pixel) == kOpaque; });
  if (opaque_) {
    ink_ = Rect::Of(size_);
    return;
  }
  Rect ink;
  for (int y = 0; y < size_.height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_.width;
    const auto shows = [](uint32_t pixel) { return AlphaOf(pixel) != 0; };
    const uint32_t* first = std::find_if(row, row + size_.width, shows);
    if (first == row + size_.width) continue;
    const uint32_t* last =
        std::find_if(std::make_reverse_iterator(row + size_.width), std::make_reverse_iterator(row), shows).base();
    ink = ink.Union(Rect{static_cast<int>(first - row), y, static_cast<int>(last - row), y + 1});
  }
  ink_ = ink;
}

bool Image::HasPlainRows() const {
  const uint32_t* pixels = Pixels();
  for (int y = 0; y < size_.height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_.width;
    if (!std::all_of(row + 1, row + size_.width, [first = row[0]](uint32_t pixel) { return pixel == first; })) {
      return false;
    }
  }
  return true;
}

Ref<const Image> Image::Scaled(Size size) const {
  if (IsEmpty()) return nullptr;
  if (size == size_) return this;
  for (const Ref<const Image>& copy : scaled_) {
    if (copy->size_ == size) return copy;
  }

  const bool stretchedAcross = size.height == size_.height && HasPlainRows();
  const Ref<Image> copy = Create(size, stretchedAcross ? Contents::Unwritten : Contents::Transparent);
  if (!copy) return nullptr;
  if (stretchedAcross) {
    // Filtering between equal pixels gives the same pixel, so each row keeps its one colour.
    const uint32_t* from = Pixels();
    uint32_t* to = copy->Pixels();
    for (int y = 0; y < size.height; ++y)
      std::fill_n(to + size_t(y) * size.width, size.width, from[size_t(y) * size_.width]);
  } else {
    MakeSkCanvas(*copy)->drawImageRect(ViewOf(*this), ToSkRect(Rect::Of(size)), SamplingFor(size_, size));
  }
  copy->opaque_ = opaque_;
  if (scaled_.size() == kScaledCopiesKept) scaled_.erase(scaled_.begin());
  scaled_.push_back(copy);
  return copy;
}

}  // namespace ui
