#include "engine/graphics/drawing.h"

#include <algorithm>

#include "engine/graphics/bmp.h"
#include "engine/graphics/jpeg.h"
#include "engine/graphics/screen.h"

namespace engine {
namespace {

using efi::Placement;

// A logo takes at most 40 % of the screen each way, and its centre stands at the golden section of the height.
PixelSize LogoBox(PixelSize screen) { return {screen.width * 4 / 10, screen.height * 4 / 10}; }
int64_t LogoTop(PixelSize screen, PixelSize logo) { return int64_t{screen.height} * 382 / 1000 - logo.height / 2; }

bool Fits(PixelSize picture, PixelSize room) { return picture.width <= room.width && picture.height <= room.height; }

PixelSize ScaleInto(PixelSize picture, PixelSize box) {
  const uint64_t width = picture.width;
  const uint64_t height = picture.height;
  PixelSize scaled = box;
  if (width * box.height < height * box.width) {
    scaled.width = static_cast<uint32_t>(width * box.height / height);
  } else {
    scaled.height = static_cast<uint32_t>(height * box.width / width);
  }
  return {std::max(scaled.width, 1u), std::max(scaled.height, 1u)};
}

struct Corner {
  int64_t x;
  int64_t y;
};

Corner TopLeftCorner(PixelSize picture, PixelSize screen, ImagePosition at) {
  const int64_t spareWidth = int64_t{screen.width} - picture.width;
  const int64_t spareHeight = int64_t{screen.height} - picture.height;
  // Further out than this nothing can be seen, and the sums below cannot overflow.
  const int64_t x = std::clamp<int64_t>(at.x, INT32_MIN, INT32_MAX);
  const int64_t y = std::clamp<int64_t>(at.y, INT32_MIN, INT32_MAX);

  switch (at.placement) {
    case Placement::CenterTop:
      return {spareWidth / 2, y};
    case Placement::RightTop:
      return {spareWidth - x, y};
    case Placement::CenterRight:
      return {spareWidth - x, spareHeight / 2};
    case Placement::RightBottom:
      return {spareWidth - x, spareHeight - y};
    case Placement::CenterBottom:
      return {spareWidth / 2, spareHeight - y};
    case Placement::LeftBottom:
      return {x, spareHeight - y};
    case Placement::CenterLeft:
      return {x, spareHeight / 2};
    case Placement::Center:
      return {spareWidth / 2, Fits(picture, LogoBox(screen)) ? LogoTop(screen, picture) : spareHeight / 2};
    default:
      return {x, y};
  }
}

PixelRect Union(PixelRect a, PixelRect b) {
  const uint32_t left = std::min(a.x, b.x);
  const uint32_t top = std::min(a.y, b.y);
  const uint32_t right = std::max(a.x + a.size.width, b.x + b.size.width);
  const uint32_t bottom = std::max(a.y + a.size.height, b.y + b.size.height);
  return {left, top, {right - left, bottom - top}};
}

void DrawScaledToLogoBox(DecodedImage image, PixelSize screen, ImagePosition position) {
  const PixelSize size = ScaleInto(image.size(), LogoBox(screen));
  if (size != image.size()) {
    if (auto scaled = ResizeImageBilinear(image, size)) image = std::move(*scaled);
  }
  if (position.placement == Placement::CenterTop) position.y = LogoTop(screen, image.size());
  DrawImagePlaced(image, position);
}

}  // namespace

Result<PixelSize> DrawImageAt(ByteSpan file, ImagePosition position, FitScreen fit) {
  if (!SelectGraphicsOutput()) return Status::Unsupported;
  DecodedImage image = TRY(IsJpegFile(file) ? DecodeJpegImage(file) : DecodeBmpImage(file));
  const PixelSize size = image.size();

  LogoState& logo = Logo();
  if (fit == FitScreen::Yes && !logo.nativeMode && !Fits(size, GetGraphicsResolution())) SetNearestGraphicsMode(size);
  const PixelSize screen = logo.resolution = GetGraphicsResolution();

  if (logo.drawing && logo.nativeMode) {
    DrawScaledToLogoBox(std::move(image), screen, position);
  } else if (Fits(size, screen)) {
    DrawImagePlaced(image, position);
  }
  return size;
}

void DrawImagePlaced(const DecodedImage& image, ImagePosition position) {
  const PixelSize screen = GetGraphicsResolution();
  const Corner corner = TopLeftCorner(image.size(), screen, position);
  const int64_t left = std::max<int64_t>(corner.x, 0);
  const int64_t top = std::max<int64_t>(corner.y, 0);
  const int64_t right = std::min<int64_t>(corner.x + image.width(), screen.width);
  const int64_t bottom = std::min<int64_t>(corner.y + image.height(), screen.height);
  if (left >= right || top >= bottom) return;

  const PixelRect drawn{uint32_t(left), uint32_t(top), {uint32_t(right - left), uint32_t(bottom - top)}};
  efi::GraphicsOutput* output = GraphicsOutputInterface();
  output->Blt(output, const_cast<efi::BltPixel*>(image.pixels()), efi::BltOperation::BufferToVideo, left - corner.x,
              top - corner.y, drawn.x, drawn.y, drawn.size.width, drawn.size.height, image.Row(0).size_bytes());

  if (LogoState& logo = Logo(); logo.drawing) logo.area = Union(logo.area.value_or(drawn), drawn);
}

}  // namespace engine
