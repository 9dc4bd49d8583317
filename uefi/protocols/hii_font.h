// The HII Font protocol: the glyphs of the firmware's own console font.
#pragma once

#include "uefi/protocols/graphics_output.h"

namespace efi {

struct ImageOutput {
  uint16_t width;
  uint16_t height;
  BltPixel* bitmap;
};

struct FontRowInfo {
  size_t startIndex;
  size_t endIndex;
  size_t lineHeight;
  size_t lineWidth;
  size_t baselineOffset;
};

struct FontDisplayInfo {
  static constexpr uint32_t kSystemFont = 0x01;
  static constexpr uint32_t kSystemSize = 0x02;
  static constexpr uint32_t kSystemStyle = 0x04;

  BltPixel foreground;
  BltPixel background;
  uint32_t mask;
  uint32_t style;
  uint16_t size;
  char16_t name[1];
};
static_assert(sizeof(FontDisplayInfo) == 20);

struct HiiFont {
  static constexpr Guid kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  static constexpr uint32_t kClip = 0x01;
  static constexpr uint32_t kWrap = 0x02;

  // With a null image one is allocated. The caller frees it, its bitmap and the rows.
  Status(EFIAPI* StringToImage)(HiiFont* self, uint32_t flags, const char16_t* text, const FontDisplayInfo* font,
                                ImageOutput** image, size_t x, size_t y, FontRowInfo** rows, size_t* rowCount,
                                size_t* columnOffsets);
  UnusedService stringIdToImage;
  // The caller frees the image and its bitmap.
  Status(EFIAPI* GetGlyph)(HiiFont* self, char16_t character, const FontDisplayInfo* font, ImageOutput** image,
                           size_t* baseline);
  UnusedService getFontInfo;
};

}  // namespace efi
