// The easy mode: cards of readings on the left, the tuning presets and the boot order on the right.
#pragma once

#include "pages/theme/advanced_styles.h"
#include "pages/theme/front_styles.h"

namespace pages::style {

inline constexpr auto kEasyCard = Extend(kSurface, {{Attribute::Navigation, ui::Navigation::Nested}});
inline constexpr auto kEasyHeading = Label(font_size::kHeading, color::kAccent);
inline constexpr auto kEasyCaption = Label(font_size::kBody, color::kMutedText);
inline constexpr auto kEasySmallCaption = Label(font_size::kSmall, color::kMutedText);
inline constexpr auto kEasyCaptionCentered = Label(font_size::kSmall, color::kMutedText, Alignment::Center);
// The readers colour their labels and values themselves.
inline constexpr auto kEasyLine = Label(font_size::kBody);
inline constexpr auto kEasyNote = Text(font_size::kSmall, color::kMutedText);
inline constexpr auto kEasyReading = Label(font_size::kTitle, color::kText, Alignment::End);
inline constexpr auto kEasyValue = Label(font_size::kTitle);
// The memory slots and the drives: many long lines in little room.
inline constexpr auto kEasyListLine = Label(font_size::kSmall);

inline constexpr auto kTemperatureGraph = Make({{Attribute::Background, color::kPanel}});
inline constexpr int kFanGraphMarginX = 17;
inline constexpr int kFanGraphMarginY = 13;
inline constexpr auto kEasyFanGraph =
    Make({{Attribute::PlotX, kFanGraphMarginX}, {Attribute::PlotY, kFanGraphMarginY}});

// A fan's name and its speed.
inline constexpr auto kFanLine = Label(font_size::kSmall, color::kText);

inline constexpr auto kProfileList = Extend(kDropDownList, {{Attribute::FontSize, font_size::kBody}});

inline constexpr auto kSwitchAllButton = Extend(
    kBarButton,
    {{Attribute::FitToText, false}, {Attribute::TextAlign, Alignment::End}, {Attribute::FontSize, font_size::kSmall}});

// The card's own button, framed like those of the dialogs but as wide as its place.
inline constexpr auto kCardButton = Extend(kButton, {{Attribute::Height, 30}});

// Its text takes the colour of the profile that it names.
constexpr auto ProfileName(ui::Color color) {
  return Extend(Label(font_size::kTitle, color, Alignment::Center),
                {{Attribute::HoverTextColor, color},
                 {Attribute::FocusedTextColor, color},
                 {Attribute::HoverFocusedTextColor, color},
                 {Attribute::FocusedBackground, color::Accent(0x33)},
                 {Attribute::HoverBackground, color::Accent(0x1A)},
                 {Attribute::HoverFocusedBackground, color::Accent(0x33)}});
}

constexpr auto ArrowButton(Picture arrow, Picture lit) {
  return Make({{Attribute::IconPlacement, ui::IconPlacement::Left},
               {Attribute::IconSize, 24},
               {Attribute::NormalIcon, arrow},
               {Attribute::HoverIcon, lit},
               {Attribute::FocusedIcon, lit},
               {Attribute::HoverFocusedIcon, lit},
               {Attribute::FocusedBackground, color::Accent(0x33)}});
}
inline constexpr auto kPreviousProfile = ArrowButton(Picture::PreviousArrow, Picture::PreviousArrowLit);
inline constexpr auto kNextProfile = ArrowButton(Picture::NextArrow, Picture::NextArrowLit);

inline constexpr auto kEasyBootList = Make({{Attribute::ListDirection, ui::ListDirection::Column},
                                            {Attribute::ListStart, 4},
                                            {Attribute::ListSpacing, 6},
                                            {Attribute::ClipChildren, true},
                                            {Attribute::ScrollBarColor, color::kFieldLine}});
// A boot device is picked as on the front page's screens, in a narrower card.
inline constexpr auto kEasyBootRow = Extend(kCard, {{Attribute::FontSize, font_size::kBody},
                                                    {Attribute::CornerRadius, 4},
                                                    {Attribute::Width, 266},
                                                    {Attribute::Height, 40},
                                                    {Attribute::PaddingX, 10},
                                                    {Attribute::TextX, 12},
                                                    {Attribute::IconPlacement, ui::IconPlacement::Left},
                                                    {Attribute::IconSize, 24}});

}  // namespace pages::style
