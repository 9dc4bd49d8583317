// Makes PNG files, for screenshots and for the decoder to read.
#pragma once

#include <span>

#include "uefi/bytes.h"
#include "ui/geometry.h"

// The pixels are rows of 0xAARRGGBB, not premultiplied. The file is not compressed.
Bytes EncodePng(ui::Size size, std::span<const ui::Color> pixels);
