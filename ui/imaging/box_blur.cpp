#include "ui/imaging/box_blur.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

struct ChannelSums {
  int red = 0;
  int green = 0;
  int blue = 0;

  void Add(uint32_t pixel, int weight) {
    red += weight * static_cast<uint8_t>(pixel >> 16);
    green += weight * static_cast<uint8_t>(pixel >> 8);
    blue += weight * static_cast<uint8_t>(pixel);
  }
  uint32_t Mean(int count) const { return kBlack | red / count << 16 | green / count << 8 | blue / count; }
};

// Blurs `length` pixels that lie `stride` apart. `copy` is scratch space.
void BlurLine(uint32_t* line, int length, size_t stride, int radius, std::vector<uint32_t>& copy) {
  copy.resize(length);
  for (int index = 0; index < length; ++index) copy[index] = line[index * stride];
  const auto at = [&](int index) { return copy[std::clamp(index, 0, length - 1)]; };

  ChannelSums sums;
  for (int index = -radius; index <= radius; ++index) sums.Add(at(index), 1);
  for (int index = 0; index < length; ++index) {
    line[index * stride] = sums.Mean(2 * radius + 1);
    sums.Add(at(index + radius + 1), 1);
    sums.Add(at(index - radius), -1);
  }
}

}  // namespace

void BoxBlur(Image& image, int radius) {
  const auto [width, height] = image.GetSize();
  std::vector<uint32_t> copy;
  for (int y = 0; y < height; ++y) BlurLine(image.Pixels() + size_t(y) * width, width, 1, radius, copy);
  for (int x = 0; x < width; ++x) BlurLine(image.Pixels() + x, height, width, radius, copy);
}

}  // namespace ui
