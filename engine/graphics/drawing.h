// Puts pictures on the power-on screen, and keeps track of the area that the logo covers.
#pragma once

#include <optional>

#include "engine/graphics/image.h"
#include "uefi/module_state.h"
#include "uefi/platform/oem_badging.h"

namespace engine {

// The offsets count from the edges that the placement names; a centred direction ignores its offset.
struct ImagePosition {
  efi::Placement placement = efi::Placement::AtCoordinates;
  int64_t x = 0;
  int64_t y = 0;
};

// Whether a picture larger than the screen may change the graphics mode.
enum class FitScreen : bool { No, Yes };

struct LogoState {
  bool drawing = false;    // The pictures now drawn belong to the logo.
  bool nativeMode = true;  // They are scaled to the screen, instead of the screen to them.
  std::optional<PixelRect> area;
  PixelSize resolution;  // Of the screen that the logo was drawn on; a loader starts in it.
};

inline LogoState& Logo() { return ModuleState<LogoState>(); }

// Decodes a BMP or JPEG file, draws it and returns its size. One that is larger than the screen is left out.
Result<PixelSize> DrawImageAt(ByteSpan file, ImagePosition position, FitScreen fit = FitScreen::No);

// Draws the part of the picture that falls on the screen.
void DrawImagePlaced(const DecodedImage& image, ImagePosition position);

}  // namespace engine
