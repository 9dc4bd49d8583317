// The toolkit's pictures and rectangles as Skia sees them. Only sources that draw include this.
#pragma once

#include <memory>

#include "include/core/SkCanvas.h"
#include "include/core/SkImage.h"
#include "include/core/SkPaint.h"
#include "include/core/SkPixmap.h"
#include "ui/imaging/image.h"

namespace ui {

inline SkRect ToSkRect(const Rect& rect) { return SkRect::MakeLTRB(rect.left, rect.top, rect.right, rect.bottom); }
inline SkIRect ToSkIRect(const Rect& rect) { return SkIRect::MakeLTRB(rect.left, rect.top, rect.right, rect.bottom); }

// None of these copies the pixels: the picture must outlive the result.
SkPixmap PixmapOf(const Image& image);
sk_sp<SkImage> ViewOf(const Image& image, const Rect& part);
inline sk_sp<SkImage> ViewOf(const Image& image) { return ViewOf(image, Rect::Of(image.GetSize())); }
std::unique_ptr<SkCanvas> MakeSkCanvas(Image& target);

}  // namespace ui
