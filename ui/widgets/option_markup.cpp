/*
 * Reads markup whose fields sit at fixed offsets in an option's text. ReadCountedText checks that
 * the text is long enough, so it has to succeed before other fields are read. The results are
 * views into the option and must not outlive it.
 */
#include "ui/widgets/option_markup.h"

namespace ui {
namespace {

// Both forms of markup give the length of their text in the same place.
constexpr size_t kLengthAt = 4;
constexpr size_t kLengthDigits = 2;

constexpr std::u16string_view kPrefixStart = u"[:C";
constexpr size_t kPrefixTextColorAt = 7;
constexpr size_t kPrefixBackgroundAt = 16;
constexpr size_t kPrefixTextAt = 25;
constexpr size_t kColorDigits = 8;

constexpr std::u16string_view kMarkerStart = u"[:";
constexpr size_t kOptionsWithMarker = 3;
constexpr size_t kMarkerModeAt = 2;
constexpr size_t kMarkerColorAt = 7;
constexpr size_t kMarkerEndAt = 12;
constexpr size_t kMarkerTextAt = 13;
constexpr char16_t kNormalMode = u'N';
constexpr char16_t kRed = u'R';
constexpr uint32_t kMarkerRed = 0xffff0037;
constexpr uint32_t kMarkerWhite = 0xffffffff;

// Anything but an upper-case hexadecimal digit counts as 0.
uint32_t ReadHexField(std::u16string_view text, size_t at, size_t digits) {
  uint32_t value = 0;
  // `substr` throws if `at` lies beyond the end, so callers check the size first. The digits "1A"
  // give 1 * 16 + 10 = 26.
  for (const char16_t character : text.substr(at, digits)) {
    const size_t digit = std::u16string_view(u"0123456789ABCDEF").find(character);
    value = value << 4 | (digit == std::u16string_view::npos ? 0 : static_cast<uint32_t>(digit));
  }
  return value;
}

std::optional<std::u16string_view> ReadCountedText(std::u16string_view option, size_t textAt) {
  if (option.size() < textAt) return std::nullopt;
  const size_t length = ReadHexField(option, kLengthAt, kLengthDigits);
  // The check above keeps this subtraction from wrapping. Characters beyond the stated length are
  // dropped: a length of 5 takes "Hello" from "Hello!!".
  if (length > option.size() - textAt) return std::nullopt;
  return option.substr(textAt, length);
}

}  // namespace

std::optional<ColoredOption> ParseColorPrefix(std::u16string_view option) {
  if (!option.starts_with(kPrefixStart)) return std::nullopt;
  const std::optional<std::u16string_view> text = ReadCountedText(option, kPrefixTextAt);
  if (!text) return std::nullopt;
  return ColoredOption{.text = *text,
                       .textColor = ReadHexField(option, kPrefixTextColorAt, kColorDigits),
                       .background = ReadHexField(option, kPrefixBackgroundAt, kColorDigits)};
}

std::optional<OptionMarker> FindOptionMarker(const OptionList& list) {
  if (list.options.size() != kOptionsWithMarker) return std::nullopt;
  const std::u16string_view option = list.options.back();
  if (!option.starts_with(kMarkerStart)) return std::nullopt;
  const std::optional<std::u16string_view> text = ReadCountedText(option, kMarkerTextAt);
  // The bracket also tells a marker from a colour prefix, which starts with the same two
  // characters but has a digit of its first colour here.
  if (!text || option[kMarkerEndAt] != u']') return std::nullopt;
  // Any mode but N means read-only, and any colour but R means white.
  return OptionMarker{.readOnly = option[kMarkerModeAt] != kNormalMode,
                      .text = *text,
                      .textColor = option[kMarkerColorAt] == kRed ? kMarkerRed : kMarkerWhite};
}

// Cannot wrap, since a marker is found only among three options.
size_t CountSelectableOptions(const OptionList& list) { return list.options.size() - (FindOptionMarker(list) ? 1 : 0); }

}  // namespace ui
