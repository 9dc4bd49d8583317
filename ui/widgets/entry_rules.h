// What may be typed into an edit box or a text area, as its value kind and domain have it.
#pragma once

#include <optional>

#include "ui/widgets/widget_value.h"

namespace ui {

class EntryRules {
 public:
  EntryRules(ValueKind kind, const ValueDomainRecord& domain);

  bool IsNumeric() const { return IsInteger(kind_); }
  bool AllowsNegative() const { return IsSigned(kind_) && static_cast<int64_t>(range_.minimum) < 0; }
  NumberBase GetBase() const { return range_.base; }
  // 0 where nothing can be typed.
  size_t GetMaximumLength() const { return length_.maximum; }
  bool AcceptsLength(size_t length) const { return length_.minimum <= length && length <= length_.maximum; }

  // The character as it goes into the text, if it may.
  std::optional<char16_t> Admit(char16_t character) const;
  // The number that the text stands for, lowered to the step below it. Nothing if it is none or out of range.
  std::optional<uint64_t> ReadNumber(std::u16string_view text) const;
  // One step up or down, or the same number if that would leave the range.
  uint64_t Step(uint64_t number, bool up) const;

 private:
  bool IsInRange(uint64_t number) const;

  ValueKind kind_;
  TextLimits length_;
  NumberRange range_;
};

}  // namespace ui
