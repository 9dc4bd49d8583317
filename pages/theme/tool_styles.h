// The pages of the flash tool and of the tuning profiles.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

inline constexpr auto kToolTitle = Label(font_size::kHeading);
inline constexpr auto kToolHeading = Label(font_size::kRow, color::kAccent);
inline constexpr auto kToolText = Label(font_size::kBody);
inline constexpr auto kToolHelp = Label(font_size::kBody, color::kMutedText);
inline constexpr auto kToolNote = Label(font_size::kSmall, color::kMutedText, Alignment::End);

// Keeps its height whatever it lists, and shows by its frame that it has the keys.
inline constexpr auto kFileList = Extend(kList, {{Attribute::FitRows, false},
                                                 {Attribute::RowPadding, 5},
                                                 {Attribute::FrameFill, true},
                                                 {Attribute::FrameStroke, true},
                                                 {Attribute::CornerRadius, 4},
                                                 {Attribute::FillColor, color::kSurface},
                                                 {Attribute::FocusedFillColor, color::kSurface},
                                                 {Attribute::HoverFillColor, color::kSurface},
                                                 {Attribute::HoverFocusedFillColor, color::kSurface},
                                                 {Attribute::FocusedBackground, color::kClear},
                                                 {Attribute::HoverBackground, color::kClear},
                                                 {Attribute::RowFocusedBackground, color::kFocusedRow},
                                                 {Attribute::RowHoverBackground, color::kHoveredRow},
                                                 {Attribute::RowHoverFocusedBackground, color::kFocusedRow},
                                                 {Attribute::StrokeColor, color::kLine},
                                                 {Attribute::HoverStrokeColor, color::kFieldLine},
                                                 {Attribute::FocusedStrokeColor, color::kAccent},
                                                 {Attribute::HoverFocusedStrokeColor, color::kAccent}});

inline constexpr auto kFlashProgress =
    Make({{Attribute::Background, color::kLine}, {Attribute::FillColor, color::kAccent}});

// One of a few large buttons. The frame shows the focus, and the fill which of them is selected.
constexpr auto ChoiceButton(Picture icon) {
  return Extend(kButton, {{Attribute::FontSize, font_size::kRow},
                          {Attribute::PaddingX, 12},
                          {Attribute::IconPlacement, ui::IconPlacement::Left},
                          {Attribute::IconSize, 48},
                          {Attribute::NormalIcon, icon},
                          {Attribute::TextX, 6},
                          {Attribute::StrokeColor, color::kDialogLine}});
}

constexpr auto FilledInEveryState(ui::Color color) {
  return Make({{Attribute::FillColor, color},
               {Attribute::FocusedFillColor, color},
               {Attribute::HoverFillColor, color},
               {Attribute::HoverFocusedFillColor, color}});
}

inline constexpr auto kSelectedChoice = FilledInEveryState(color::Accent(0x55));
inline constexpr auto kUnselectedChoice = FilledInEveryState(color::kClear);

}  // namespace pages::style
