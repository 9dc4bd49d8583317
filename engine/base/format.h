// The wide formatter. Formats come from translations and from other drivers, so every argument carries its type: a
// conversion whose argument is missing or of another kind prints nothing.
//
//   %s %S %a   text, wide or 8-bit          %d %i %x %X      the low 32 bits of a number
//   %c         a character                  %ld %li %lx %lX  all 64 bits
//   %g %G      a GUID                       %r               the name of a status
//
// Numbers take a width, in digits or as '*', and the flag '0'. The padding stands before a minus sign.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "uefi/guid.h"
#include "uefi/status.h"

namespace engine {

// Borrows a text for the length of the call.
struct FormatArgument {
  FormatArgument(std::u16string_view text) : value(text) {}
  FormatArgument(std::string_view text) : value(text) {}
  FormatArgument(const Guid& guid) : value(guid) {}

  template <typename Number>
  requires std::integral<Number> || std::is_enum_v<Number> FormatArgument(Number number)
      : value(static_cast<uint64_t>(number)) {}

  std::variant<uint64_t, std::u16string_view, std::string_view, Guid> value;
};

std::u16string FormatWideStringV(std::u16string_view format, std::initializer_list<FormatArgument> arguments);

template <typename... Arguments>
std::u16string FormatWideString(std::u16string_view format, const Arguments&... arguments) {
  return FormatWideStringV(format, {FormatArgument(arguments)...});
}

}  // namespace engine
