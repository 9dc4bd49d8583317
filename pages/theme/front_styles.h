// The front page with its tiles, and the two screens with a list of boot devices that lie behind it.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

// Whatever is picked from these screens is a card.
inline constexpr auto kCard = Extend(Label(20), {{Attribute::HoverTextColor, color::kText},
                                                 {Attribute::FocusedTextColor, color::kText},
                                                 {Attribute::HoverFocusedTextColor, color::kText},
                                                 {Attribute::FrameFill, true},
                                                 {Attribute::FrameStroke, true},
                                                 {Attribute::FrameGlow, false},
                                                 {Attribute::CornerRadius, 6},
                                                 {Attribute::StrokeColor, color::kLine},
                                                 {Attribute::HoverStrokeColor, color::kMutedText},
                                                 {Attribute::FocusedStrokeColor, color::kAccent},
                                                 {Attribute::HoverFocusedStrokeColor, color::kAccent},
                                                 {Attribute::FillColor, color::kPanel},
                                                 {Attribute::HoverFillColor, color::kField},
                                                 {Attribute::FocusedFillColor, color::kFocusedRow},
                                                 {Attribute::HoverFocusedFillColor, color::kFocusedRow}});

inline constexpr auto kFrontTitle = Text(50);
inline constexpr auto kTileRow = Make({{Attribute::ListDirection, ui::ListDirection::Row},
                                       {Attribute::ListCrossExtent, 100},
                                       {Attribute::ListSpacing, 2},
                                       {Attribute::ScrollBarColor, color::kFieldLine}});
// All five fit into their row.
inline constexpr auto kTile = Extend(kCard, {{Attribute::Y, 450},
                                             {Attribute::TextWidth, 167},
                                             {Attribute::Height, 122},
                                             {Attribute::PaddingY, 20},
                                             {Attribute::FontSize, font_size::kTitle},
                                             {Attribute::TextAlign, Alignment::Center},
                                             {Attribute::IconPlacement, ui::IconPlacement::Above},
                                             {Attribute::IconSize, 48}});

inline constexpr auto kDeviceScreenTitle = Text(40, 0xFFF08040);
inline constexpr auto kRoundButton = Extend(kCard, {{Attribute::CornerRadius, 24},
                                                    {Attribute::PaddingX, 6},
                                                    {Attribute::IconPlacement, ui::IconPlacement::Left},
                                                    {Attribute::IconSize, 32}});
inline constexpr auto kSectionName = Extend(
    Label(20), {{Attribute::TextX, 100}, {Attribute::Interactive, false}, {Attribute::Background, color::kPanel}});
inline constexpr auto kDeviceList = Make({{Attribute::ListDirection, ui::ListDirection::Column},
                                          {Attribute::ListStart, 10},
                                          {Attribute::ListSpacing, 10},
                                          {Attribute::ScrollBarColor, color::kFieldLine}});
inline constexpr auto kDeviceRow = Extend(kCard, {{Attribute::Width, 530},
                                                  {Attribute::Height, 50},
                                                  {Attribute::PaddingX, 24},
                                                  {Attribute::TextX, 20},
                                                  {Attribute::IconPlacement, ui::IconPlacement::Left},
                                                  {Attribute::IconSize, 32}});

}  // namespace pages::style
