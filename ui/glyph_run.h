// Draws lines of text as runs of glyphs of one colour.
#pragma once

#include <string_view>
#include <vector>

#include "include/core/SkPaint.h"
#include "include/core/SkPoint.h"
#include "ui/canvas.h"
#include "ui/font.h"

namespace ui {

class GlyphRun {
 public:
  GlyphRun(Canvas& canvas, Font& font, const SkPaint& paint) : canvas_(canvas), font_(font), paint_(paint) {}

  void IgnoreColorCodes() { followsColorCodes_ = false; }
  // A colour that a code has set carries over to the next line.
  void DrawLine(std::u16string_view text, Point baseline);

 private:
  void Flush();

  Canvas& canvas_;
  Font& font_;
  SkPaint paint_;
  bool followsColorCodes_ = true;
  std::vector<uint16_t> glyphs_;
  std::vector<SkPoint> positions_;
};

}  // namespace ui
