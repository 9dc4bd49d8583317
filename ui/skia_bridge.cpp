#include "ui/skia_bridge.h"

namespace ui {

SkPixmap PixmapOf(const Image& image) {
  const SkImageInfo info = SkImageInfo::MakeN32(image.GetWidth(), image.GetHeight(),
                                                image.IsOpaque() ? kOpaque_SkAlphaType : kPremul_SkAlphaType);
  return {info, image.Pixels(), info.minRowBytes()};
}

sk_sp<SkImage> ViewOf(const Image& image, const Rect& part) {
  SkPixmap pixels;
  if (!PixmapOf(image).extractSubset(&pixels, {part.left, part.top, part.right, part.bottom})) return nullptr;
  return SkImages::RasterFromPixmap(pixels, nullptr, nullptr);
}

std::unique_ptr<SkCanvas> MakeSkCanvas(Image& target) {
  return SkCanvas::MakeRasterDirectN32(target.GetWidth(), target.GetHeight(), target.Pixels(),
                                       target.GetWidth() * sizeof(uint32_t));
}

}  // namespace ui
