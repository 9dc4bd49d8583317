#include "tests/driver/fake_font.h"

#include <algorithm>

#include "uefi/services.h"

namespace {

constexpr uint16_t kGlyphWidth = 8;
constexpr uint16_t kGlyphHeight = 19;

template <typename T>
T* NewInPool(const T& value) {
  return reinterpret_cast<T*>(CopyToPool(BytesOf(value)).release());
}

efi::ImageOutput* NewImage(uint16_t width) {
  PoolPtr<uint8_t> pixels = CopyToPool(Bytes(width * kGlyphHeight * sizeof(efi::BltPixel)));
  return NewInPool(efi::ImageOutput{width, kGlyphHeight, reinterpret_cast<efi::BltPixel*>(pixels.release())});
}

Status EFIAPI StringToImage(efi::HiiFont*, uint32_t, const char16_t* text, const efi::FontDisplayInfo* font,
                            efi::ImageOutput** image, size_t, size_t, efi::FontRowInfo** rows, size_t* rowCount,
                            size_t*) {
  const size_t length = std::u16string_view(text).size();
  if (!*image) *image = NewImage(static_cast<uint16_t>(length * kGlyphWidth));
  std::fill_n((*image)->bitmap, (*image)->width * (*image)->height, font->foreground);
  if (rows) *rows = NewInPool(efi::FontRowInfo{0, length - 1, kGlyphHeight, length * kGlyphWidth, 0});
  if (rowCount) *rowCount = 1;
  return Status::Success;
}

Status EFIAPI GetGlyph(efi::HiiFont*, char16_t, const efi::FontDisplayInfo*, efi::ImageOutput** image, size_t*) {
  *image = NewImage(kGlyphWidth);
  return Status::Success;
}

}  // namespace

efi::HiiFont MakeFakeFont() { return {StringToImage, nullptr, GetGlyph, nullptr}; }
