// The value that a widget shows or edits, and its conversion to and from text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "uefi/types.h"
#include "ui/widgets/value_domain.h"

namespace ui {

enum class ValueKind : uint8_t {
  None = 0,
  Unsigned8 = 101,
  Unsigned16,
  Unsigned32,
  Unsigned64,
  Text,
  Option,  // the index of an option, or its text
  Boolean,
  Date,
  Time,
  Signed8,
  Signed16,
  Signed32,
  Signed64,
  Password,
  DisplayText,  // can be shown but not entered
  ShortTime,    // hours and minutes
  Indicator,    // the text on a labeled image
  Order,        // the ids of the rows of a reorderable list
};

using ItemOrder = std::vector<uint16_t>;

struct Progress {
  uint32_t done = 0;
  uint32_t total = 100;

  bool operator==(const Progress&) const = default;
};

// Numbers of every width, option indexes and switches are held as `uint64_t`; bits beyond the width do not count.
using WidgetValue = std::variant<std::monostate, uint64_t, std::u16string, efi::Time, ItemOrder, Progress>;

constexpr bool IsSigned(ValueKind kind) { return kind >= ValueKind::Signed8 && kind <= ValueKind::Signed64; }

constexpr bool IsInteger(ValueKind kind) {
  return IsSigned(kind) || (kind >= ValueKind::Unsigned8 && kind <= ValueKind::Unsigned64);
}

// Cuts `bits` to the width of the kind and extends it to 64 bits again, with its sign if the kind has one.
uint64_t ReadIntegerValue(uint64_t bits, ValueKind kind);

// Nothing if the value is not of the type that goes with the kind, or the kind has no text form.
std::optional<std::u16string> FormatValueAsText(const WidgetValue& value, ValueKind kind,
                                                NumberBase base = NumberBase::SignedDecimal);

// A number comes back at its full 64 bits, for the caller to check against its range. Nothing if the text is no
// hexadecimal number, if the number does not fit in 64 bits, or if values of the kind cannot be entered as text.
std::optional<WidgetValue> ParseTextToValue(std::u16string_view text, ValueKind kind, NumberBase base);

// The characters that the number takes, its sign included. Zero takes none.
size_t CountValueDigits(uint64_t bits, NumberBase base, ValueKind kind);

std::u16string FormatDecimal(int64_t value);
std::u16string FormatTimeValue(const efi::Time& time, bool withoutSeconds);

}  // namespace ui
