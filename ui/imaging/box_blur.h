// A quick blur for whole screens.
#pragma once

#include "ui/imaging/image.h"

namespace ui {

// Each pixel becomes the opaque mean of the square that reaches `radius` pixels around it; the edges repeat.
void BoxBlur(Image& image, int radius);

}  // namespace ui
