// The values that a widget may offer or accept for its setting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

enum class NumberBase : uint8_t { SignedDecimal = 0, UnsignedDecimal = 16, Hexadecimal = 32 };

// Lengths in characters.
struct TextLimits {
  size_t minimum = 0;
  size_t maximum = 0;

  bool operator==(const TextLimits&) const = default;
};

// The bounds are raw bits: the value kind of the widget says how wide they are and whether they have a sign.
struct NumberRange {
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  NumberBase base = NumberBase::UnsignedDecimal;

  bool operator==(const NumberRange&) const = default;
};

struct OptionList {
  std::vector<std::u16string> options;
  std::optional<std::u16string> title = std::nullopt;  // a drop-down list shows this in place of the selected option

  bool operator==(const OptionList&) const = default;
};

using ValueDomainRecord = std::variant<std::monostate, TextLimits, NumberRange, OptionList>;

}  // namespace ui
