// The colours and text sizes of every screen.
#pragma once

#include "ui/widgets/palette.h"

namespace pages::color {

inline constexpr ui::Color kAccent = ui::kAccentColor;
inline constexpr ui::Color kAlert = 0xFFFF0037;
// The name of the preset that saves energy.
inline constexpr ui::Color kEnergySaving = 0xFF6CE55A;

// From the back to the front.
inline constexpr ui::Color kBackdrop = 0xFF0B0F14;
inline constexpr ui::Color kSurface = 0xFF11171F;
inline constexpr ui::Color kPanel = 0xFF171F29;
inline constexpr ui::Color kField = 0xFF1D2733;
inline constexpr ui::Color kDialog = 0xFF2B2C2D;

inline constexpr ui::Color kLine = 0xFF273341;
inline constexpr ui::Color kFieldLine = 0xFF3A495B;
inline constexpr ui::Color kDialogLine = 0xFF777777;

inline constexpr ui::Color kText = 0xFFFFFFFF;
inline constexpr ui::Color kMutedText = 0xFFA3B0BF;
inline constexpr ui::Color kDisabledText = 0xFF727271;

// Behind a row, on kSurface. Opaque, because that is quicker to paint.
inline constexpr ui::Color kFocusedRow = 0xFF143C47;
inline constexpr ui::Color kHoveredRow = 0xFF1A242F;

// Zero would mean "as before" to a widget.
inline constexpr ui::Color kClear = 1;

constexpr ui::Color Accent(uint8_t alpha) { return ui::WithAlpha(kAccent, alpha); }

}  // namespace pages::color

namespace pages::font_size {

inline constexpr int kSmall = 12;
inline constexpr int kBody = 14;
inline constexpr int kRow = 15;
inline constexpr int kHeading = 16;
inline constexpr int kTitle = 18;

}  // namespace pages::font_size
