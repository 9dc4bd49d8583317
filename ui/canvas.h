// What a control draws on. The common shapes need no Skia header; Skia() is there for everything else. Pixels are
// allocated only once something is drawn, so a control that draws nothing costs nothing.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "ui/geometry.h"
#include "ui/imaging/image.h"

class SkCanvas;

namespace ui {

enum class GradientDirection : uint8_t { Horizontal, Vertical };

// The sigma that Skia wants for a blur of that radius.
inline float BlurSigma(int radius) { return radius > 0 ? 0.57735f * radius + 0.5f : 0.0f; }

// How far short of the room made for it a glow fades out, for frames and for texts alike.
inline constexpr int kGlowClearance = 2;

class Canvas {
 public:
  // Draws into a new picture of that size.
  explicit Canvas(Size size);
  // Draws over the pixels of `target`.
  explicit Canvas(Ref<Image> target);
  ~Canvas();

  // Called before the first drawing, promises that all of it stays inside `area`. The result is then that much smaller
  // to keep and quicker to paint.
  void LimitTo(const Rect& area);

  void FillRect(const Rect& rect, Color color);
  // These are anti-aliased. A radius of 0 gives square corners.
  void FillRoundRect(const Rect& rect, int radius, Color color);
  // One pixel wide, on the outermost pixels of `rect`.
  void StrokeRoundRect(const Rect& rect, int radius, Color color);
  // A blurred halo outside the shape, `blurRadius` wide. A caller gives it kGlowClearance less than the room that it
  // made for the glow, so that the glow fades out short of the room's edge.
  void DrawGlow(const Rect& rect, int radius, int blurRadius, Color color);
  void FillCircle(Point center, float radius, Color color);
  // Through the centres of the pixels named.
  void DrawLine(Point from, Point to, Color color, float width = 1.0f);
  void DrawPolyline(std::span<const Point> points, Color color, float width = 1.0f);
  // The colours are spread evenly from left to right or from top to bottom.
  void FillGradient(const Rect& rect, std::span<const Color> colors, GradientDirection direction);

  void DrawImage(const Image& image, Point topLeft);
  void DrawImage(const Image& image, const Rect& stretchedTo);
  // One line in the default font, starting at a point of its baseline.
  void DrawText(std::u16string_view text, Point baseline, int fontSize, Color color);

  SkCanvas& Skia();

  // What was drawn, and where in the canvas it lies. Null when nothing was, or memory ran out.
  const Ref<Image>& GetImage() const { return image_; }
  const Rect& GetArea() const { return area_; }

 private:
  friend class ElementPainter;

  Ref<Image> image_;
  Rect area_;
  bool mayShrink_ = false;
  // Run before the first drawing: it lays down the element's background and picture.
  std::function<void(Canvas&)> prepare_;
  std::unique_ptr<SkCanvas> skia_;
};

}  // namespace ui
