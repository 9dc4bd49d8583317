// The hardware monitor beside the advanced mode's pages.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

inline constexpr int kMonitorPanelWidth = 180;

// Each tick refreshes one reading, so the panel goes round its readings every few seconds.
inline constexpr int kMonitorTickTenths = 3;

inline constexpr auto kMonitorPanel = Extend(kSurface, {{Attribute::TimerTicks, kMonitorTickTenths}});
inline constexpr auto kMonitorTitle = Label(font_size::kHeading);
inline constexpr auto kMonitorSection = Label(font_size::kBody, color::kAccent);
inline constexpr auto kMonitorStripe = Filled(color::kPanel);
inline constexpr auto kMonitorLabel = Label(font_size::kBody, color::kMutedText);
inline constexpr auto kMonitorValue = Label(font_size::kBody, color::kText, Alignment::End);

}  // namespace pages::style
