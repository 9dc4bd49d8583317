// The picture of the on-screen keyboard, lettered in the firmware's console font.
#pragma once

#include "board/screen_keyboard/key_layout.h"
#include "uefi/protocols/graphics_output.h"

namespace board {

// Rows of the key's own width.
std::vector<efi::BltPixel> PaintKey(const ScreenKey& key, bool pressed);

// `pixels` has the size of the layout. The Shift key looks pressed while `shifted`.
void PaintKeyboard(const KeyLayout& layout, bool shifted, efi::BltPixel* pixels);

}  // namespace board
