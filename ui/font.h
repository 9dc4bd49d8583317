// The interface's typefaces, and a typeface at one size with the widths of its characters remembered.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "uefi/guid.h"
#include "ui/geometry.h"
#include "ui/ref.h"

class SkFont;

namespace ui {

class Font final : public RefCounted {
 public:
  struct Glyph {
    uint16_t id = 0;
    // In whole pixels, which keeps text crisp and its measure exact.
    int16_t advance = -1;
  };

  // Skia makes a glyph for each colour that it is drawn in, though it is as wide in every one. While this lasts, the
  // glyphs measured are made for the colour that the text measured is drawn in, so that drawing makes them once.
  class MeasuringIn {
   public:
    MeasuringIn(Font& font, Color color);
    ~MeasuringIn() { font_.measuringColor_ = previous_; }
    MeasuringIn(const MeasuringIn&) = delete;
    MeasuringIn& operator=(const MeasuringIn&) = delete;

   private:
    Font& font_;
    Color previous_;
  };

  explicit Font(const SkFont& font);
  ~Font() override;

  Glyph GetGlyph(char32_t character);
  // How far the letters reach above and below the baseline.
  int GetAscent() const { return ascent_; }
  int GetDescent() const { return descent_; }
  const SkFont& Skia() const { return *font_; }

 private:
  static constexpr size_t kPageSize = 256;
  using Page = std::array<Glyph, kPageSize>;

  Glyph LoadGlyph(char32_t character) const;

  std::unique_ptr<SkFont> font_;
  Color measuringColor_;
  // The basic multilingual plane, a page at a time as it is used.
  std::array<std::unique_ptr<Page>, 0x10000 / kPageSize> pages_;
  int ascent_ = 0;
  int descent_ = 0;
};

// Loads the font files that the firmware holds; a missing one is skipped.
void LoadFontResources();
void FreeFontResources();

// Of the font file with that name, else of the first one loaded. Without any font it measures and draws nothing.
Ref<Font> GetFont(int size, const std::optional<Guid>& file = std::nullopt);

}  // namespace ui
