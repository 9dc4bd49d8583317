// The graphics screen outside the setup: which Graphics Output is used, its mode, and copies of what it shows.
// Without a Graphics Output all of this does nothing.
#pragma once

#include "engine/graphics/image.h"

namespace engine {

// The one in use, or null.
efi::GraphicsOutput*& GraphicsOutputInterface();

// Chooses again, since a console may have come or gone. There is none until a real display is behind it.
efi::GraphicsOutput* SelectGraphicsOutput();

// 0 x 0 without a screen.
PixelSize GetGraphicsResolution();

void SetNearestGraphicsMode(PixelSize size);

// Sets the first mode of that width, if there is one.
void SetGraphicsModeWidth1024(efi::GraphicsOutput& output);

// Sets the mode that suits the display best, or else 1024 x 768.
void SetModeFromEdidPreferredTiming();

void ClearGraphicsScreen();

Result<DecodedImage> CopyFromScreen(PixelRect area);
inline Result<DecodedImage> CopyWholeScreen() { return CopyFromScreen({.size = GetGraphicsResolution()}); }

// Puts back a copy of the whole screen, in the mode that it was taken in.
void PutBackScreen(const DecodedImage& copy);

}  // namespace engine
