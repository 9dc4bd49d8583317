// Screens are designed for 1024 x 768 and stretched to the mode in use.
#pragma once

#include "ui/geometry.h"

namespace ui {

inline constexpr Size kDesignSize = {1024, 768};

// The design size while no desktop is open.
Size GetScreenSize();

inline float HorizontalScale() { return static_cast<float>(GetScreenSize().width) / kDesignSize.width; }
inline float VerticalScale() { return static_cast<float>(GetScreenSize().height) / kDesignSize.height; }

inline int ScaleX(int designPixels) { return static_cast<int>(designPixels * HorizontalScale()); }
inline int ScaleY(int designPixels) { return static_cast<int>(designPixels * VerticalScale()); }
inline Size ScaleSize(Size design) { return {ScaleX(design.width), ScaleY(design.height)}; }

}  // namespace ui
