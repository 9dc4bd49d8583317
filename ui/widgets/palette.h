// The toolkit's colours, in which widget classes draw their parts until a style table gives them others. The light
// text is what a dark theme gives its widgets in place of the plain colours that they start from (WidgetColors).
#pragma once

#include "ui/geometry.h"

namespace ui {

inline constexpr Color kTextColor = 0xffe3e8f0;
inline constexpr Color kDisabledTextColor = 0xff727c8c;
inline constexpr Color kAccentColor = 0xff1cecfe;

// What has the focus or is switched on, and what lies under the pointer. Both keep kTextColor readable.
inline constexpr Color kSelectionColor = 0xff137f8c;
inline constexpr Color kFocusWashColor = WithAlpha(kAccentColor, 0x38);
inline constexpr Color kHoverWashColor = WithAlpha(kWhite, 0x14);

// Boxes that hold a value.
inline constexpr Color kFieldColor = WithAlpha(kWhite, 0x0e);
inline constexpr Color kDisabledFieldColor = WithAlpha(kWhite, 0x05);
inline constexpr Color kOutlineColor = 0xff3d4655;
inline constexpr Color kHoverOutlineColor = 0xff667286;
inline constexpr Color kDisabledOutlineColor = 0xff2b323d;

inline constexpr Color kPopupColor = 0xff1f2631;
inline constexpr Color kScrollBarColor = WithAlpha(kWhite, 0x60);

}  // namespace ui
