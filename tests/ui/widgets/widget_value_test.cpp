#include "ui/widgets/widget_value.h"

#include <gtest/gtest.h>

#include "ui/widgets/option_markup.h"

namespace ui {
namespace {

using enum ValueKind;
using enum NumberBase;

TEST(WidgetValueTest, FormatsByKindAndBase) {
  const efi::Time moment = {.year = 5, .month = 1, .day = 2, .hour = 3, .minute = 4, .second = 59};
  const struct {
    WidgetValue value;
    ValueKind kind;
    NumberBase base;
    std::optional<std::u16string> text;
  } kCases[] = {
      {0u, Unsigned8, Hexadecimal, u"0"},
      {0x31Au, Unsigned8, Hexadecimal, u"1A"},
      {0xFFu, Signed8, SignedDecimal, u"-1"},
      {0xFFu, Signed8, Hexadecimal, u"FFFFFFFFFFFFFFFF"},
      {1ul << 63, Unsigned64, UnsignedDecimal, u"9223372036854775808"},
      {1ul << 63, Signed64, SignedDecimal, u"-9223372036854775808"},
      {7u, Boolean, SignedDecimal, u"1"},
      {moment, Date, SignedDecimal, u"01/02/0005"},
      {moment, Time, SignedDecimal, u"03:04:59"},
      {moment, ShortTime, SignedDecimal, u"03:04"},
      {u"text", Unsigned8, SignedDecimal, std::nullopt},
      {{}, Text, SignedDecimal, std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatValueAsText(c.value, c.kind, c.base), c.text) << &c - kCases;
}

TEST(WidgetValueTest, ParsesNumbersWithoutWrapping) {
  const struct {
    const char16_t* text;
    ValueKind kind;
    NumberBase base;
    std::optional<uint64_t> number;
  } kCases[] = {
      {u"1a", Unsigned8, Hexadecimal, 26},
      {u"1g", Unsigned8, Hexadecimal, std::nullopt},
      {u"  -12", Signed8, SignedDecimal, -12},
      {u"12abc", Unsigned8, UnsignedDecimal, 12},
      {u"300", Unsigned8, UnsignedDecimal, 300},
      {u"18446744073709551615", Unsigned64, UnsignedDecimal, ~0ul},
      {u"18446744073709551616", Unsigned64, UnsignedDecimal, std::nullopt},
      {u"-9223372036854775808", Signed64, SignedDecimal, 1ul << 63},
      {u"9223372036854775808", Signed64, SignedDecimal, std::nullopt},
      {u"1", Boolean, SignedDecimal, std::nullopt},
  };
  for (const auto& c : kCases) {
    const std::optional<WidgetValue> value = ParseTextToValue(c.text, c.kind, c.base);
    EXPECT_EQ(value ? std::optional(std::get<uint64_t>(*value)) : std::nullopt, c.number) << &c - kCases;
  }
}

TEST(OptionMarkupTest, TakesOnlyMarkupThatIsAllThere) {
  const std::u16string_view prefixed = u"[:C 05 FF10A020 8000x0FF]Hello there";
  const std::optional<ColoredOption> colored = ParseColorPrefix(prefixed);
  ASSERT_TRUE(colored);
  EXPECT_EQ(colored->text, u"Hello");
  EXPECT_EQ(colored->textColor, 0xFF10A020);
  EXPECT_EQ(colored->background, 0x800000FF);
  for (size_t length = 0; length < 30; ++length) EXPECT_FALSE(ParseColorPrefix(prefixed.substr(0, length))) << length;

  const std::u16string marker = u"[:R 06 R    ]Locked";
  EXPECT_EQ(CountSelectableOptions({{u"a", u"b", marker}}), 2u);
  EXPECT_EQ(CountSelectableOptions({{u"a", u"b", u"c", marker}}), 4u);
  for (size_t length = 0; length < marker.size(); ++length) {
    EXPECT_FALSE(FindOptionMarker({{u"a", u"b", marker.substr(0, length)}})) << length;
  }
}

}  // namespace
}  // namespace ui
