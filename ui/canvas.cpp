#include "ui/canvas.h"

#include <vector>

#include "include/core/SkBlurTypes.h"
#include "include/core/SkMaskFilter.h"
#include "include/core/SkPath.h"
#include "include/core/SkRRect.h"
#include "include/effects/SkGradientShader.h"
#include "ui/glyph_run.h"
#include "ui/skia_bridge.h"
#include "ui/text_layout.h"

namespace ui {
namespace {

constexpr float kHalfPixel = 0.5f;

SkPaint SmoothPaint(Color color) {
  SkPaint paint;
  paint.setColor(color);
  paint.setAntiAlias(true);
  return paint;
}

SkPoint CenterOf(Point pixel) { return {pixel.x + kHalfPixel, pixel.y + kHalfPixel}; }

bool IsInvisible(const Rect& rect, Color color) { return rect.IsEmpty() || AlphaOf(color) == 0; }

}  // namespace

Canvas::Canvas(Size size) : area_(Rect::Of(size)) {}

Canvas::Canvas(Ref<Image> target) : image_(std::move(target)), area_(Rect::Of(image_->GetSize())) {}

Canvas::~Canvas() = default;

void Canvas::LimitTo(const Rect& area) {
  if (mayShrink_ && !skia_) area_ = area_.Intersection(area);
}

SkCanvas& Canvas::Skia() {
  if (skia_) return *skia_;
  if (!image_) image_ = Image::Create(area_.GetSize());
  // Without pixels the drawing goes nowhere, and the control need not know.
  skia_ = image_ ? MakeSkCanvas(*image_) : std::make_unique<SkCanvas>();
  skia_->translate(-area_.left, -area_.top);
  if (prepare_) prepare_(*this);
  return *skia_;
}

void Canvas::FillRect(const Rect& rect, Color color) {
  if (IsInvisible(rect, color)) return;
  SkPaint paint;
  paint.setColor(color);
  Skia().drawRect(ToSkRect(rect), paint);
}

void Canvas::FillRoundRect(const Rect& rect, int radius, Color color) {
  if (radius <= 0) return FillRect(rect, color);
  if (!IsInvisible(rect, color)) Skia().drawRoundRect(ToSkRect(rect), radius, radius, SmoothPaint(color));
}

void Canvas::StrokeRoundRect(const Rect& rect, int radius, Color color) {
  if (IsInvisible(rect, color)) return;
  SkPaint paint = SmoothPaint(color);
  paint.setStroke(true);
  paint.setStrokeWidth(1.0f);
  const float middleRadius = std::max(radius - kHalfPixel, 0.0f);
  Skia().drawRoundRect(ToSkRect(rect).makeInset(kHalfPixel, kHalfPixel), middleRadius, middleRadius, paint);
}

void Canvas::DrawGlow(const Rect& rect, int radius, int blurRadius, Color color) {
  if (IsInvisible(rect, color) || blurRadius <= 0) return;
  const SkRRect shape = SkRRect::MakeRectXY(ToSkRect(rect), radius, radius);
  SkPaint paint = SmoothPaint(color);
  // Skia's outer blur style leaves a patch in the middle of a large shape, so the shape is clipped out instead.
  paint.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, BlurSigma(blurRadius)));
  const SkAutoCanvasRestore restore(&Skia(), true);
  Skia().clipRRect(shape, SkClipOp::kDifference, true);
  Skia().drawRRect(shape, paint);
}

void Canvas::FillCircle(Point center, float radius, Color color) {
  Skia().drawCircle(CenterOf(center), radius, SmoothPaint(color));
}

void Canvas::DrawLine(Point from, Point to, Color color, float width) {
  const Point points[] = {from, to};
  DrawPolyline(points, color, width);
}

void Canvas::DrawPolyline(std::span<const Point> points, Color color, float width) {
  if (points.size() < 2 || AlphaOf(color) == 0) return;
  SkPath path;
  path.moveTo(CenterOf(points.front()));
  for (Point point : points.subspan(1)) path.lineTo(CenterOf(point));
  SkPaint paint = SmoothPaint(color);
  paint.setStroke(true);
  paint.setStrokeWidth(width);
  paint.setStrokeCap(SkPaint::kSquare_Cap);
  paint.setStrokeJoin(SkPaint::kRound_Join);
  Skia().drawPath(path, paint);
}

void Canvas::FillGradient(const Rect& rect, std::span<const Color> colors, GradientDirection direction) {
  if (rect.IsEmpty() || colors.empty()) return;
  // Skia shades every pixel by itself, which is slow. One row or column is shaded and then repeated.
  const bool horizontal = direction == GradientDirection::Horizontal;
  Canvas strip(horizontal ? Size{rect.Width(), 1} : Size{1, rect.Height()});
  const SkPoint ends[] = {{0, 0}, horizontal ? SkPoint::Make(rect.Width(), 0) : SkPoint::Make(0, rect.Height())};
  SkPaint paint;
  paint.setShader(SkGradientShader::MakeLinear(ends, colors.data(), nullptr, colors.size(), SkTileMode::kClamp));
  strip.Skia().drawPaint(paint);
  if (strip.GetImage()) Skia().drawImageRect(ViewOf(*strip.GetImage()), ToSkRect(rect), {});
}

void Canvas::DrawImage(const Image& image, Point topLeft) {
  if (!image.IsEmpty()) Skia().drawImage(ViewOf(image), topLeft.x, topLeft.y);
}

void Canvas::DrawImage(const Image& image, const Rect& stretchedTo) {
  if (const Ref<const Image> scaled = image.Scaled(stretchedTo.GetSize())) DrawImage(*scaled, stretchedTo.Origin());
}

void Canvas::DrawText(std::u16string_view text, Point baseline, int fontSize, Color color) {
  const Ref<Font> font = GetFont(fontSize);
  GlyphRun(*this, *font, SmoothPaint(color)).DrawLine(text, baseline);
}

}  // namespace ui
