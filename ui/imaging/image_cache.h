// Pictures are decoded once and shared; those of an image file only once their pixels are needed. A picture that cannot
// be loaded comes back as the placeholder, which has size 0 and draws nothing, and is tried again at the next request.
// The result is never null.
#pragma once

#include <string_view>

#include "uefi/bytes.h"
#include "ui/imaging/image.h"

namespace ui {

Ref<Image> GetImageByResource(const ImageSource& source);

// Forgets every picture. Those still shown live on until their elements let go.
void ClearImageCache();

}  // namespace ui
