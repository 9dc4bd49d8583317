// A picture in memory, in the pixel format of Graphics Output.
#pragma once

#include <span>

#include "uefi/bytes.h"
#include "uefi/protocols/graphics_output.h"

namespace engine {

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  uint32_t x = 0;
  uint32_t y = 0;
  PixelSize size;

  bool operator==(const PixelRect&) const = default;
};

// The rows lie top first, with no gap between them.
class DecodedImage {
 public:
  // All black. Unsupported when it would be empty, or larger than any screen.
  static Result<DecodedImage> Allocate(PixelSize size);

  PixelSize size() const { return size_; }
  uint32_t width() const { return size_.width; }
  uint32_t height() const { return size_.height; }

  efi::BltPixel* pixels() { return reinterpret_cast<efi::BltPixel*>(buffer_.data()); }
  const efi::BltPixel* pixels() const { return reinterpret_cast<const efi::BltPixel*>(buffer_.data()); }
  std::span<efi::BltPixel> Row(size_t y) { return {pixels() + y * width(), width()}; }
  std::span<const efi::BltPixel> Row(size_t y) const { return {pixels() + y * width(), width()}; }

 private:
  DecodedImage(PixelSize size, Buffer buffer) : size_(size), buffer_(std::move(buffer)) {}

  PixelSize size_;
  Buffer buffer_;
};

Result<DecodedImage> ResizeImageBilinear(const DecodedImage& source, PixelSize size);

}  // namespace engine
