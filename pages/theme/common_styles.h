// The styles that all screens share: texts, panels, buttons, fields and lists.
#pragma once

#include "pages/theme/style.h"
#include "ui/widgets/widget_style.h"

namespace pages::style {

// What the screens' widgets have where their styles give no colour: the toolkit's light text, no frame, and the
// dark theme's track, bar, panel and dial.
inline constexpr ui::WidgetColors kWidgetColors = {
    .text = {.normal = ui::kTextColor, .disabled = ui::kDisabledTextColor},
    .stroke = {},
    .fill = {},
    .progressLine = {.track = ui::kDisabledOutlineColor,
                     .bar = {.normal = ui::kAccentColor, .disabled = ui::kDisabledTextColor}},
    .overlayPanel = {.frame = ui::kOutlineColor, .ground = ui::kPopupColor},
    .dial = {.majorTick = ui::kAccentColor, .minorTick = ui::kHoverOutlineColor, .number = ui::kTextColor}};

inline constexpr auto kBackdrop = Filled(color::kBackdrop);
inline constexpr auto kSurface = Filled(color::kSurface);
inline constexpr auto kPanel = Filled(color::kPanel);
inline constexpr auto kLine = Filled(color::kLine);
inline constexpr auto kAccentLine = Filled(color::kAccent);

inline constexpr auto kTitle = Text(font_size::kTitle);
inline constexpr auto kHeading = Text(font_size::kHeading, color::kAccent);
inline constexpr auto kBody = Text(font_size::kBody);
inline constexpr auto kMutedBody = Text(font_size::kBody, color::kMutedText);
inline constexpr auto kSmallPrint = Text(font_size::kSmall, color::kMutedText);

// A button that is only its text, as wide as that, for the bars at the top and the bottom of a screen.
inline constexpr auto kBarButton = Extend(Label(font_size::kBody, color::kMutedText, Alignment::Center),
                                          {{Attribute::FitToText, true},
                                           {Attribute::HoverTextColor, color::kText},
                                           {Attribute::FocusedTextColor, color::kAccent},
                                           {Attribute::HoverFocusedTextColor, color::kAccent}});

constexpr auto BarButtonWithIcon(Picture icon, Picture focusedIcon) {
  return Extend(kBarButton, {{Attribute::IconPlacement, ui::IconPlacement::Left},
                             {Attribute::IconSize, 18},
                             {Attribute::NormalIcon, icon},
                             {Attribute::HoverIcon, focusedIcon},
                             {Attribute::FocusedIcon, focusedIcon},
                             {Attribute::HoverFocusedIcon, focusedIcon}});
}

// The framed button of the dialogs.
inline constexpr ui::Size kButtonSize{130, 35};
inline constexpr auto kButton = Extend(Label(font_size::kBody, color::kText, Alignment::Center),
                                       {{Attribute::Width, kButtonSize.width},
                                        {Attribute::Height, kButtonSize.height},
                                        {Attribute::HoverTextColor, color::kAccent},
                                        {Attribute::FocusedTextColor, color::kText},
                                        {Attribute::HoverFocusedTextColor, color::kText},
                                        {Attribute::FrameFill, true},
                                        {Attribute::FrameStroke, true},
                                        {Attribute::FrameGlow, true},
                                        {Attribute::CornerRadius, 4},
                                        {Attribute::StrokeColor, color::kText},
                                        {Attribute::FocusedStrokeColor, color::Accent(0xCC)},
                                        {Attribute::DisabledStrokeColor, color::kDisabledText},
                                        {Attribute::HoverStrokeColor, color::Accent(0xCC)},
                                        {Attribute::HoverFocusedStrokeColor, color::Accent(0xCC)},
                                        {Attribute::FillColor, color::kClear},
                                        {Attribute::FocusedFillColor, color::Accent(0xCC)},
                                        {Attribute::DisabledFillColor, color::kClear},
                                        {Attribute::HoverFillColor, color::kClear},
                                        {Attribute::HoverFocusedFillColor, color::Accent(0xCC)}});

// The frame of whatever holds a value.
inline constexpr auto kField = Extend(Label(font_size::kBody), {{Attribute::TextX, 12},
                                                                {Attribute::FocusedTextColor, color::kText},
                                                                {Attribute::HoverTextColor, color::kText},
                                                                {Attribute::HoverFocusedTextColor, color::kText},
                                                                {Attribute::FrameFill, true},
                                                                {Attribute::FrameStroke, true},
                                                                {Attribute::FrameGlow, false},
                                                                {Attribute::CornerRadius, 4},
                                                                {Attribute::StrokeColor, color::kFieldLine},
                                                                {Attribute::FocusedStrokeColor, color::kAccent},
                                                                {Attribute::DisabledStrokeColor, color::kLine},
                                                                {Attribute::HoverStrokeColor, color::kMutedText},
                                                                {Attribute::HoverFocusedStrokeColor, color::kAccent},
                                                                {Attribute::FillColor, color::kField},
                                                                {Attribute::FocusedFillColor, color::kField},
                                                                {Attribute::DisabledFillColor, color::kSurface},
                                                                {Attribute::HoverFillColor, color::kField},
                                                                {Attribute::HoverFocusedFillColor, color::kField}});

inline constexpr auto kEditBox = Extend(kField, {{Attribute::CommitOnLeave, true}});

template <size_t kCount>
constexpr auto WithListRows(const std::array<ui::AttributeRecord, kCount>& base) {
  return Extend(base, {{Attribute::RowPadding, 4},
                       {Attribute::RowTextColor, color::kText},
                       {Attribute::RowFocusedTextColor, color::kText},
                       {Attribute::RowFocusedBackground, color::Accent(0x99)},
                       {Attribute::RowHoverTextColor, color::kText},
                       {Attribute::RowHoverBackground, color::Accent(0x66)},
                       {Attribute::RowHoverFocusedTextColor, color::kText},
                       {Attribute::RowHoverFocusedBackground, color::Accent(0x99)}});
}

inline constexpr auto kDropDownList = Extend(
    WithListRows(kField), {{Attribute::PopupFillColor, color::kPanel}, {Attribute::PopupStrokeColor, color::kAccent}});

// A list box without a frame, and one in a frame that is as high as its rows.
inline constexpr auto kList = WithListRows(Make({{Attribute::FontSize, font_size::kBody},
                                                 {Attribute::TextColor, color::kText},
                                                 {Attribute::FrameFill, false},
                                                 {Attribute::FrameStroke, false},
                                                 {Attribute::FrameGlow, false}}));
inline constexpr auto kPopupList = Extend(kList, {{Attribute::FitRows, true},
                                                  {Attribute::FrameFill, true},
                                                  {Attribute::FrameStroke, true},
                                                  {Attribute::CornerRadius, 4},
                                                  {Attribute::FillColor, color::kPanel},
                                                  {Attribute::FocusedFillColor, color::kPanel},
                                                  {Attribute::HoverFillColor, color::kPanel},
                                                  {Attribute::StrokeColor, color::kAccent}});

// A dialog is a band across the dimmed screen.
inline constexpr auto kDimming = Make({{Attribute::Background, ui::kBlack}, {Attribute::Alpha, 70}});
inline constexpr auto kDialogBand = Filled(color::kDialog);
inline constexpr auto kDialogRule = Make({{Attribute::TextColor, color::kDialogLine}});

}  // namespace pages::style
