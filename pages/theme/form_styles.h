// The rows of a form. All have their prompt in one column and their value in another, with a gutter for markers.
#pragma once

#include "pages/theme/common_styles.h"

namespace pages::style {

inline constexpr int kFormWidth = 837;
inline constexpr int kFormHeight = 466;
inline constexpr int kRowWidth = 822;
inline constexpr int kRowHeight = 32;
inline constexpr int kGutterWidth = 44;
inline constexpr int kPromptWidth = 460;
inline constexpr int kValueWidth = 306;

inline constexpr auto kFormPage = Extend(kSurface, {{Attribute::Width, kFormWidth},
                                                    {Attribute::Height, kFormHeight},
                                                    {Attribute::Navigation, ui::Navigation::PassThrough}});
inline constexpr auto kFormBody = Make({{Attribute::Width, kFormWidth},
                                        {Attribute::Height, kFormHeight},
                                        {Attribute::ListStart, 6},
                                        {Attribute::ScrollBarColor, color::kFieldLine}});

inline constexpr auto kRow = Make({{Attribute::Width, kRowWidth},
                                   {Attribute::AutoHeight, true},
                                   {Attribute::MarginLeft, kGutterWidth},
                                   {Attribute::MarginTop, 3},
                                   {Attribute::FocusedBackground, color::kFocusedRow},
                                   {Attribute::HoverBackground, color::kHoveredRow}});
inline constexpr auto kMarkedRow = Extend(kRow, {{Attribute::MarginLeft, 0}});
inline constexpr auto kStatementRow =
    Make({{Attribute::Width, kRowWidth}, {Attribute::AutoHeight, true}, {Attribute::MarginLeft, kGutterWidth}});

constexpr auto RowMarker(Picture picture) {
  return Make({{Attribute::Width, kGutterWidth}, {Attribute::Height, kRowHeight}, {Attribute::NormalPicture, picture}});
}
inline constexpr auto kLinkMarker = RowMarker(Picture::LinkMarker);
inline constexpr auto kBackMarker = RowMarker(Picture::BackMarker);

// Grows with its text.
constexpr auto RowText(int width, ui::Color color, int minimumHeight = kRowHeight) {
  return Extend(Label(font_size::kRow, color),
                {{Attribute::Width, width}, {Attribute::AutoHeight, true}, {Attribute::MinimumHeight, minimumHeight}});
}

inline constexpr int kStatementHeight = 28;
inline constexpr auto kPrompt = RowText(kPromptWidth, color::kText);
inline constexpr auto kSubtitle = RowText(kPromptWidth + kValueWidth, color::kAccent);
inline constexpr auto kStatementPrompt = RowText(kPromptWidth, color::kMutedText, kStatementHeight);
inline constexpr auto kStatementValue = RowText(kValueWidth, color::kText, kStatementHeight);
inline constexpr auto kRemark = RowText(kPromptWidth + kValueWidth, color::kMutedText, kStatementHeight);
inline constexpr auto kSeparator = Make(
    {{Attribute::Width, kPromptWidth + kValueWidth}, {Attribute::Height, 9}, {Attribute::TextColor, color::kLine}});
inline constexpr auto kBlankLine = Make({{Attribute::Width, kPromptWidth}, {Attribute::Height, 10}});

// The prompt of a link, an action or a password is itself what the user chooses.
inline constexpr auto kPromptButton =
    Extend(Label(font_size::kRow), {{Attribute::Width, kPromptWidth + kValueWidth},
                                    {Attribute::Height, kRowHeight},
                                    {Attribute::FocusedTextColor, color::kAccent},
                                    {Attribute::HoverTextColor, color::kText},
                                    {Attribute::HoverFocusedTextColor, color::kAccent}});
inline constexpr auto kBackButton = Extend(kPromptButton, {{Attribute::TextColor, color::kMutedText}});

template <size_t kCount>
constexpr auto InValueColumn(const std::array<ui::AttributeRecord, kCount>& base) {
  return Extend(base, {{Attribute::Width, kValueWidth}, {Attribute::Height, kRowHeight}});
}

// The board's live readings of some settings stand between the prompt and the value: one per memory channel, or a
// voltage.
inline constexpr int kTimingReadoutWidth = 72;
inline constexpr int kMostTimingReadouts = 2;  // One for each of the board's memory channels.
inline constexpr int kTimingReadoutsWidth = kMostTimingReadouts * kTimingReadoutWidth;
inline constexpr int kVoltageReadoutWidth = 104;
inline constexpr int kReadoutPadding = 8;
constexpr auto Readout(int width) {
  return Extend(Label(font_size::kBody, color::kAccent, Alignment::End),
                {{Attribute::Width, width}, {Attribute::Height, kRowHeight}, {Attribute::PaddingX, kReadoutPadding}});
}
inline constexpr auto kTimingReadout = Readout(kTimingReadoutWidth);
inline constexpr auto kVoltageReadout = Readout(kVoltageReadoutWidth);
inline constexpr auto kPromptBesideTimings = Extend(kPrompt, {{Attribute::Width, kPromptWidth - kTimingReadoutsWidth}});
inline constexpr auto kPromptBesideVoltage = Extend(kPrompt, {{Attribute::Width, kPromptWidth - kVoltageReadoutWidth}});

inline constexpr auto kOneOfValue = InValueColumn(kDropDownList);
inline constexpr auto kEditValue = InValueColumn(kEditBox);
inline constexpr auto kCheckBoxValue = InValueColumn(Label(font_size::kBody, color::kText, Alignment::Center));
inline constexpr auto kDateTimeValue = InValueColumn(kField);

}  // namespace pages::style
