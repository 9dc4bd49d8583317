// The frame of the advanced mode.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

// Tab goes round the bars and the page; inside a bar the arrow keys move.
inline constexpr auto kModePage = Extend(kBackdrop, {{Attribute::Navigation, ui::Navigation::Row}});
inline constexpr auto kTopBar = Make({{Attribute::Navigation, ui::Navigation::Nested}});
inline constexpr auto kButtonRow = Make({{Attribute::ListSpacing, 26}, {Attribute::NoWrap, true}});
inline constexpr auto kBottomBar = Make(
    {{Attribute::GridMode, ui::GridMode::PackRight}, {Attribute::MarginLeft, 16}, {Attribute::HorizontalSpacing, 16}});

inline constexpr auto kModeTitle = Label(font_size::kHeading);
inline constexpr auto kVersionLine = Label(font_size::kSmall, color::kDisabledText, Alignment::Center);
inline constexpr auto kClock = Make({{Attribute::TextColor, color::kText},
                                     {Attribute::HoverTextColor, color::kAccent},
                                     {Attribute::FocusedTextColor, color::kAccent},
                                     {Attribute::HoverFocusedTextColor, color::kAccent}});

inline constexpr auto kLanguageButton = BarButtonWithIcon(Picture::LanguageIcon, Picture::FocusedLanguageIcon);
inline constexpr auto kFavoritesButton = BarButtonWithIcon(Picture::FavoritesIcon, Picture::FocusedFavoritesIcon);
inline constexpr auto kFanButton = BarButtonWithIcon(Picture::FanIcon, Picture::FocusedFanIcon);
inline constexpr auto kHotKeysButton = BarButtonWithIcon(Picture::KeysIcon, Picture::FocusedKeysIcon);

inline constexpr auto kTabStrip = Make({{Attribute::ListSpacing, 30}, {Attribute::ActivateTabs, true}});
inline constexpr auto kTab = Extend(kBarButton, {{Attribute::Height, 29},
                                                 {Attribute::FontSize, font_size::kHeading},
                                                 {Attribute::TextColor, color::kMutedText},
                                                 {Attribute::HoverTextColor, color::kText},
                                                 {Attribute::NormalPicture, Picture::Tab},
                                                 {Attribute::HoverPicture, Picture::Tab}});
inline constexpr auto kCurrentTab = Extend(kTab, {{Attribute::TextColor, color::kAccent},
                                                  {Attribute::HoverTextColor, color::kAccent},
                                                  {Attribute::NormalPicture, Picture::CurrentTab},
                                                  {Attribute::HoverPicture, Picture::CurrentTab}});

inline constexpr auto kPageArea =
    Extend(kSurface, {{Attribute::Navigation, ui::Navigation::PassThrough}, {Attribute::ClipChildren, true}});
inline constexpr auto kHelpLine = Make({{Attribute::FontSize, font_size::kBody},
                                        {Attribute::TextColor, color::kMutedText},
                                        {Attribute::TextVerticalAlign, Alignment::Start}});

}  // namespace pages::style
