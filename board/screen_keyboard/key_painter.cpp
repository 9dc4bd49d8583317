#include "board/screen_keyboard/key_painter.h"

#include <algorithm>

#include "uefi/protocol.h"
#include "uefi/protocols/hii_font.h"

namespace board {
namespace {

constexpr efi::BltPixel Rgb(uint32_t color) { return {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), 0}; }

constexpr efi::BltPixel kBoardColor = Rgb(0x11171f);
constexpr efi::BltPixel kCharacterKeyColor = Rgb(0x2c3949);
constexpr efi::BltPixel kControlKeyColor = Rgb(0x1d2733);
constexpr efi::BltPixel kPressedKeyColor = Rgb(0x1cecfe);
constexpr efi::BltPixel kLabelColor = Rgb(0xffffff);

constexpr size_t kGlyphWidth = 8;
constexpr size_t kGlyphHeight = 19;

}  // namespace

std::vector<efi::BltPixel> PaintKey(const ScreenKey& key, bool pressed) {
  const efi::BltPixel resting = key.role == KeyRole::Character ? kCharacterKeyColor : kControlKeyColor;
  const efi::FontDisplayInfo style = {.foreground = pressed ? kBoardColor : kLabelColor,
                                      .background = pressed ? kPressedKeyColor : resting,
                                      .mask = efi::FontDisplayInfo::kSystemFont | efi::FontDisplayInfo::kSystemSize |
                                              efi::FontDisplayInfo::kSystemStyle};
  std::vector<efi::BltPixel> pixels(key.width * key.height, style.background);
  for (const size_t corner : {size_t{0}, size_t{key.width} - 1, pixels.size() - key.width, pixels.size() - 1}) {
    pixels[corner] = kBoardColor;
  }

  if (auto* font = Locate<efi::HiiFont>()) {
    efi::ImageOutput image = {uint16_t(key.width), uint16_t(key.height), pixels.data()};
    efi::ImageOutput* target = &image;
    font->StringToImage(font, efi::HiiFont::kClip, key.label.c_str(), &style, &target,
                        (key.width - key.label.size() * kGlyphWidth) / 2, (key.height - kGlyphHeight + 1) / 2, nullptr,
                        nullptr, nullptr);
  }
  return pixels;
}

void PaintKeyboard(const KeyLayout& layout, bool shifted, efi::BltPixel* pixels) {
  std::fill_n(pixels, layout.width * layout.height, kBoardColor);
  for (const ScreenKey& key : layout.keys) {
    const std::vector<efi::BltPixel> picture = PaintKey(key, shifted && key.role == KeyRole::Shift);
    for (uint32_t row = 0; row < key.height; ++row) {
      std::copy_n(&picture[row * key.width], key.width, &pixels[(key.y + row) * layout.width + key.x]);
    }
  }
}

}  // namespace board
