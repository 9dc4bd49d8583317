#include "resources/embedded_font.h"

asm(R"(
  .pushsection .rodata.embedded_font, "a"
  kFontBegin: .incbin "generated/resources/fonts/embedded.ttf"
  kFontEnd:
  .popsection
)");

extern "C" [[gnu::visibility("hidden")]] const uint8_t kFontBegin[], kFontEnd[];

std::span<const uint8_t> EmbeddedFont() { return {kFontBegin, kFontEnd}; }
