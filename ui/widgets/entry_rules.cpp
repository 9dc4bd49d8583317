#include "ui/widgets/entry_rules.h"

#include <algorithm>

#include "uefi/text.h"

namespace ui {

EntryRules::EntryRules(ValueKind kind, const ValueDomainRecord& domain) : kind_(kind) {
  if (const auto* range = std::get_if<NumberRange>(&domain); range && IsNumeric()) {
    range_ = {ReadIntegerValue(range->minimum, kind), ReadIntegerValue(range->maximum, kind), range->step, range->base};
    length_.maximum = std::max(CountValueDigits(range_.minimum, range_.base, kind),
                               CountValueDigits(range_.maximum, range_.base, kind));
  }
  const auto* limits = std::get_if<TextLimits>(&domain);
  if (limits && (kind == ValueKind::Text || kind == ValueKind::Password)) length_ = *limits;
}

std::optional<char16_t> EntryRules::Admit(char16_t character) const {
  if (!IsNumeric()) {
    const bool printable = character > u' ' || (character == u' ' && kind_ != ValueKind::Password);
    return printable ? std::optional(character) : std::nullopt;
  }
  const char16_t digit = ToUpperAscii(character);
  const bool hexLetter = digit >= u'A' && digit <= u'F' && range_.base == NumberBase::Hexadecimal;
  return (digit >= u'0' && digit <= u'9') || hexLetter ? std::optional(digit) : std::nullopt;
}

bool EntryRules::IsInRange(uint64_t number) const {
  if (!IsSigned(kind_)) return range_.minimum <= number && number <= range_.maximum;
  const auto value = static_cast<int64_t>(number);
  return static_cast<int64_t>(range_.minimum) <= value && value <= static_cast<int64_t>(range_.maximum);
}

// Distances between numbers of the range are right in unsigned arithmetic, whatever their signs.
std::optional<uint64_t> EntryRules::ReadNumber(std::u16string_view text) const {
  if (text.empty() || text == u"-" || !IsNumeric()) return std::nullopt;
  const std::optional<WidgetValue> value = ParseTextToValue(text, kind_, range_.base);
  if (!value) return std::nullopt;
  const uint64_t number = *std::get_if<uint64_t>(&*value);
  if (!IsInRange(number)) return std::nullopt;
  return range_.step == 0 ? number : number - (number - range_.minimum) % range_.step;
}

uint64_t EntryRules::Step(uint64_t number, bool up) const {
  const uint64_t room = up ? range_.maximum - number : number - range_.minimum;
  const uint64_t next = up ? number + range_.step : number - range_.step;
  return room >= range_.step && IsInRange(next) ? next : number;
}

}  // namespace ui
