#include "ui/widgets/widget_value.h"

#include <algorithm>
#include <limits>

#include "engine/base/format.h"

namespace ui {
namespace {

constexpr unsigned kDecimal = 10;
constexpr unsigned kHexadecimal = 16;

std::u16string Digits(uint64_t value, unsigned radix) {
  std::u16string text;
  for (; value != 0 || text.empty(); value /= radix) text.push_back(u"0123456789ABCDEF"[value % radix]);
  std::reverse(text.begin(), text.end());
  return text;
}

std::u16string FormatInteger(uint64_t bits, ValueKind kind, NumberBase base) {
  const uint64_t value = ReadIntegerValue(bits, kind);
  if (base == NumberBase::Hexadecimal) return Digits(value, kHexadecimal);
  return IsSigned(kind) ? FormatDecimal(static_cast<int64_t>(value)) : Digits(value, kDecimal);
}

std::optional<std::u16string> FormatNumber(uint64_t bits, ValueKind kind, NumberBase base) {
  if (IsInteger(kind)) return FormatInteger(bits, kind, base);
  if (kind == ValueKind::Boolean) return bits != 0 ? u"1" : u"0";
  return std::nullopt;
}

std::optional<std::u16string> FormatMoment(const efi::Time& time, ValueKind kind) {
  if (kind == ValueKind::Date) return engine::FormatWideString(u"%02d/%02d/%04d", time.month, time.day, time.year);
  if (kind == ValueKind::Time || kind == ValueKind::ShortTime) {
    return FormatTimeValue(time, kind == ValueKind::ShortTime);
  }
  return std::nullopt;
}

bool IsEditableText(ValueKind kind) {
  return kind == ValueKind::Text || kind == ValueKind::Option || kind == ValueKind::Password;
}

std::optional<unsigned> DigitValue(char16_t character, unsigned radix) {
  unsigned value = radix;
  if (character >= u'0' && character <= u'9') value = character - u'0';
  if (character >= u'A' && character <= u'F') value = character - u'A' + kDecimal;
  if (character >= u'a' && character <= u'f') value = character - u'a' + kDecimal;
  return value < radix ? std::optional(value) : std::nullopt;
}

// Takes the digits off the front of `text`. Fails if their value does not fit.
std::optional<uint64_t> TakeDigits(std::u16string_view& text, unsigned radix) {
  uint64_t value = 0;
  for (; !text.empty(); text.remove_prefix(1)) {
    const std::optional<unsigned> digit = DigitValue(text.front(), radix);
    if (!digit) break;
    if (__builtin_mul_overflow(value, radix, &value) || __builtin_add_overflow(value, *digit, &value)) {
      return std::nullopt;
    }
  }
  return value;
}

std::optional<uint64_t> ParseHexadecimal(std::u16string_view text) {
  const std::optional<uint64_t> value = TakeDigits(text, kHexadecimal);
  return text.empty() ? value : std::nullopt;
}

std::optional<uint64_t> ParseDecimal(std::u16string_view text, bool isSigned) {
  text.remove_prefix(std::min(text.find_first_not_of(u" \t\n\v\f\r"), text.size()));
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);

  const std::optional<uint64_t> magnitude = TakeDigits(text, kDecimal);
  if (!magnitude) return std::nullopt;
  constexpr uint64_t kLargestSigned = std::numeric_limits<int64_t>::max();
  if (isSigned && *magnitude > kLargestSigned + negative) return std::nullopt;
  return negative ? 0 - *magnitude : *magnitude;
}

}  // namespace

uint64_t ReadIntegerValue(uint64_t bits, ValueKind kind) {
  switch (kind) {
    case ValueKind::Unsigned8:
      return static_cast<uint8_t>(bits);
    case ValueKind::Unsigned16:
      return static_cast<uint16_t>(bits);
    case ValueKind::Unsigned32:
      return static_cast<uint32_t>(bits);
    case ValueKind::Signed8:
      return static_cast<uint64_t>(static_cast<int8_t>(bits));
    case ValueKind::Signed16:
      return static_cast<uint64_t>(static_cast<int16_t>(bits));
    case ValueKind::Signed32:
      return static_cast<uint64_t>(static_cast<int32_t>(bits));
    default:
      return bits;
  }
}

std::optional<std::u16string> FormatValueAsText(const WidgetValue& value, ValueKind kind, NumberBase base) {
  if (const auto* bits = std::get_if<uint64_t>(&value)) return FormatNumber(*bits, kind, base);
  if (const auto* time = std::get_if<efi::Time>(&value)) return FormatMoment(*time, kind);
  const auto* text = std::get_if<std::u16string>(&value);
  if (text && (IsEditableText(kind) || kind == ValueKind::DisplayText)) return *text;
  return std::nullopt;
}

std::optional<WidgetValue> ParseTextToValue(std::u16string_view text, ValueKind kind, NumberBase base) {
  if (IsEditableText(kind)) return std::u16string(text);
  if (!IsInteger(kind)) return std::nullopt;
  const std::optional<uint64_t> number =
      base == NumberBase::Hexadecimal ? ParseHexadecimal(text) : ParseDecimal(text, IsSigned(kind));
  if (!number) return std::nullopt;
  return *number;
}

size_t CountValueDigits(uint64_t bits, NumberBase base, ValueKind kind) {
  return ReadIntegerValue(bits, kind) == 0 ? 0 : FormatInteger(bits, kind, base).size();
}

std::u16string FormatDecimal(int64_t value) {
  const auto bits = static_cast<uint64_t>(value);
  return value < 0 ? u'-' + Digits(0 - bits, kDecimal) : Digits(bits, kDecimal);
}

std::u16string FormatTimeValue(const efi::Time& time, bool withoutSeconds) {
  return engine::FormatWideString(withoutSeconds ? u"%02d:%02d" : u"%02d:%02d:%02d", time.hour, time.minute,
                                  time.second);
}

}  // namespace ui
