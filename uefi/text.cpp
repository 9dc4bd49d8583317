#include "uefi/text.h"

#include <algorithm>

namespace {

template <typename Char>
bool EqualWhenUpperCased(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Char x, Char y) { return ToUpperAscii(x) == ToUpperAscii(y); });
}

}  // namespace

std::u16string Widen(std::string_view text) {
  std::u16string wide;
  for (const unsigned char character : text) wide += character;
  return wide;
}

std::string Narrow(std::u16string_view text) {
  std::string narrow;
  for (const char16_t character : text) narrow += character <= 0xFF ? static_cast<char>(character) : '?';
  return narrow;
}

std::string ToUtf8(std::u16string_view text) {
  const auto continuation = [](unsigned bits) { return static_cast<char>(0x80 | (bits & 0x3F)); };
  std::string utf8;
  for (const unsigned character : text) {
    if (character < 0x80) {
      utf8 += static_cast<char>(character);
    } else if (character < 0x800) {
      utf8 += {static_cast<char>(0xC0 | character >> 6), continuation(character)};
    } else {
      utf8 += {static_cast<char>(0xE0 | character >> 12), continuation(character >> 6), continuation(character)};
    }
  }
  return utf8;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) { return EqualWhenUpperCased(a, b); }
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return EqualWhenUpperCased(a, b); }
