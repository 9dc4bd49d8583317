// Conversions between the firmware's UCS-2 and 8-bit text.
#pragma once

#include <string>
#include <string_view>

// Each byte becomes one character.
std::u16string Widen(std::string_view text);
// Characters beyond one byte become '?'.
std::string Narrow(std::u16string_view text);
std::string ToUtf8(std::u16string_view text);

// Changes a..z only.
template <typename Char>
constexpr Char ToUpperAscii(Char character) {
  return character >= 'a' && character <= 'z' ? static_cast<Char>(character - 'a' + 'A') : character;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
