// The screen that the board's overlay is lent. The overlay believes that it draws on the display; its drawing lands in
// the picture of the overlay's window instead, and its modes are those of the real screen.
#pragma once

#include "uefi/protocols/graphics_output.h"
#include "uefi/status.h"

namespace ui {

// The record that the overlay is given as its screen.
efi::GraphicsOutput MakeOverlayScreen();

// What the overlay draws lands in the window's picture, and what it reads comes from there.
Status EFIAPI OverlayBlt(efi::GraphicsOutput*, efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX,
                         size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                         size_t delta);

}  // namespace ui
