#include "ui/skia_bridge.h"

#include <new>
#include <vector>

#include "include/core/SkBitmap.h"
#include "uefi/module_state.h"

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

namespace {

constexpr size_t kSpareCanvases = 8;

struct SpareCanvasMemory {
  std::vector<void*> blocks;
};

template <typename... Arguments>
SkCanvasPointer PlaceCanvas(const Arguments&... arguments) {
  std::vector<void*>& spare = ModuleState<SpareCanvasMemory>().blocks;
  void* memory = spare.empty() ? ::operator new(sizeof(SkCanvas)) : spare.back();
  if (!spare.empty()) spare.pop_back();
  return SkCanvasPointer(new (memory) SkCanvas(arguments...));
}

}  // namespace

void SkCanvasRelease::operator()(SkCanvas* canvas) const {
  canvas->~SkCanvas();
  std::vector<void*>& spare = ModuleState<SpareCanvasMemory>().blocks;
  if (spare.size() < kSpareCanvases) {
    spare.push_back(canvas);
  } else {
    ::operator delete(canvas);
  }
}

SkCanvasPointer MakeSkCanvas(Image& target) {
  SkBitmap bitmap;
  const SkImageInfo info = SkImageInfo::MakeN32Premul(target.GetWidth(), target.GetHeight());
  if (!bitmap.installPixels(info, target.Pixels(), info.minRowBytes())) return MakeSkCanvas();
  return PlaceCanvas(bitmap);
}

SkCanvasPointer MakeSkCanvas() { return PlaceCanvas(); }

void FreeSpareCanvasMemory() {
  for (void* block : std::exchange(ModuleState<SpareCanvasMemory>().blocks, {})) ::operator delete(block);
}

}  // namespace ui
