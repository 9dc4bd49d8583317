#include "ui/glyph_run.h"

#include "include/core/SkCanvas.h"
#include "ui/text_layout.h"

namespace ui {

void GlyphRun::DrawLine(std::u16string_view text, Point baseline) {
  glyphs_.reserve(text.size());
  positions_.reserve(text.size());
  for (size_t index = 0; index < text.size();) {
    const TextToken token = ReadTextToken(text, index);
    index += token.length;
    if (token.color && followsColorCodes_) {
      Flush();
      paint_.setColor(*token.color);
    }
    if (!token.IsDrawn()) continue;
    const Font::Glyph glyph = font_.GetGlyph(token.character);
    glyphs_.push_back(glyph.id);
    positions_.push_back(SkPoint::Make(baseline.x, baseline.y));
    baseline.x += glyph.advance;
  }
  Flush();
}

void GlyphRun::Flush() {
  if (glyphs_.empty()) return;
  canvas_.Skia().drawGlyphs(glyphs_, positions_, {0, 0}, font_.Skia(), paint_);
  glyphs_.clear();
  positions_.clear();
}

}  // namespace ui
