// The progress bar that another driver can put on the logo screen and advance step by step.
#pragma once

#include <cstddef>

#include "uefi/status.h"

namespace engine {

// In pixels. Nothing is drawn before the first step.
Status StartProgressBox(size_t x, size_t y, size_t width, size_t height, size_t steps);

// Unsupported before there is a box. A step beyond the last draws nothing, nor does one without the logo screen.
Status AdvanceProgressBox();

}  // namespace engine
