// The 16-byte identifier of protocols, variables and firmware files, and a literal that is checked at compile time.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

// Packed, because GUIDs stand at any offset in forms, device paths and firmware files.
struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];

  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
} __attribute__((packed));
static_assert(sizeof(Guid) == 16);

namespace guid_detail {
// Never defined: reaching it ends the constant evaluation with its name in the error.
void MalformedGuidLiteral();

constexpr uint32_t Hex(const char* text, size_t digits) {
  uint32_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char digit = static_cast<char>(text[i] | ('a' - 'A'));
    const bool decimal = text[i] >= '0' && text[i] <= '9';
    if (!decimal && (digit < 'a' || digit > 'f')) MalformedGuidLiteral();
    value = value << 4 | static_cast<uint32_t>(decimal ? digit - '0' : digit - 'a' + 10);
  }
  return value;
}
}  // namespace guid_detail

// "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid
consteval Guid operator""_guid(const char* text, size_t length) {
  using guid_detail::Hex;
  if (length != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
    guid_detail::MalformedGuidLiteral();
  }
  Guid guid{Hex(text, 8), static_cast<uint16_t>(Hex(text + 9, 4)), static_cast<uint16_t>(Hex(text + 14, 4)), {}};
  constexpr size_t kByteColumns[] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (size_t i = 0; i < sizeof(guid.data4); ++i) guid.data4[i] = static_cast<uint8_t>(Hex(text + kByteColumns[i], 2));
  return guid;
}
