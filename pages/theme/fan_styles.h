// The fan tuning page.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

inline constexpr auto kFanPage = Make({{Attribute::Navigation, ui::Navigation::Cycle}});
inline constexpr auto kFanGroup = Make({{Attribute::Navigation, ui::Navigation::Nested}});
inline constexpr auto kFanButtonBar = Make({{Attribute::Navigation, ui::Navigation::RowBetweenOthers}});
inline constexpr auto kFanDescription = Text(font_size::kHeading, color::kMutedText);
inline constexpr auto kFanDivider = Filled(color::kFieldLine);

inline constexpr auto kFanSelectors = Make({{Attribute::ListSpacing, 6}});
inline constexpr auto kFanSelector =
    Extend(Label(font_size::kTitle, color::kMutedText), {{Attribute::Width, 128},
                                                         {Attribute::Height, 29},
                                                         {Attribute::TextX, 10},
                                                         {Attribute::FocusedTextColor, color::kText},
                                                         {Attribute::HoverTextColor, color::kText},
                                                         {Attribute::HoverFocusedTextColor, color::kText},
                                                         {Attribute::FocusedBackground, color::Accent(0x55)},
                                                         {Attribute::HoverBackground, color::Accent(0x22)},
                                                         {Attribute::HoverFocusedBackground, color::Accent(0x55)}});
inline constexpr auto kSelectedFan =
    Extend(kFanSelector, {{Attribute::TextColor, color::kAccent}, {Attribute::HoverTextColor, color::kAccent}});

inline constexpr auto kFanModeSwitch = Extend(Label(font_size::kBody, color::kText, Alignment::Center),
                                              {{Attribute::SwitchLabels, ui::SwitchLabels::PwmDc},
                                               {Attribute::CheckedColor, color::Accent(0x88)},
                                               {Attribute::UncheckedColor, color::Accent(0x88)}});
inline constexpr auto kFanOffLabel = Label(font_size::kBody);

inline constexpr int kFanPlotMargin = 10;
inline constexpr auto kFanGraph = Make({{Attribute::PlotX, kFanPlotMargin}, {Attribute::PlotY, kFanPlotMargin}});
inline constexpr auto kFanGrid =
    Make({{Attribute::NormalPicture, Picture::FanGrid}, {Attribute::DisabledPicture, Picture::IdleFanGrid}});
inline constexpr auto kTemperatureMark = Label(font_size::kSmall, color::kMutedText, Alignment::Center);
inline constexpr auto kDutyMark = Label(font_size::kSmall, color::kMutedText, Alignment::End);

// A stop on the track of the presets, with its name below it.
constexpr auto PresetStop(ui::Color text, Picture icon, Picture lit, Picture idle) {
  return Extend(Label(font_size::kBody, text, Alignment::Center), {{Attribute::IconPlacement, ui::IconPlacement::Above},
                                                                   {Attribute::IconSize, 27},
                                                                   {Attribute::TextWidth, 80},
                                                                   {Attribute::FocusedTextColor, color::kAccent},
                                                                   {Attribute::HoverTextColor, color::kText},
                                                                   {Attribute::HoverFocusedTextColor, color::kAccent},
                                                                   {Attribute::NormalIcon, icon},
                                                                   {Attribute::FocusedIcon, lit},
                                                                   {Attribute::HoverIcon, lit},
                                                                   {Attribute::HoverFocusedIcon, lit},
                                                                   {Attribute::DisabledIcon, idle}});
}

inline constexpr auto kPreset =
    PresetStop(color::kMutedText, Picture::PresetStop, Picture::PresetStopLit, Picture::PresetStop);
inline constexpr auto kCurrentPreset =
    PresetStop(color::kText, Picture::PresetKnob, Picture::PresetKnobLit, Picture::IdlePresetKnob);

}  // namespace pages::style
