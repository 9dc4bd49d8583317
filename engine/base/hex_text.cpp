#include "engine/base/hex_text.h"

#include <array>

#include "uefi/byte_reader.h"

namespace engine {
namespace {

constexpr std::u16string_view kUpperDigits = u"0123456789ABCDEF";
constexpr std::u16string_view kLowerDigits = u"0123456789abcdef";
constexpr size_t kDigitsPerCharacter = 4;
constexpr uint8_t kNotADigit = 0xFF;

// Configuration strings run to tens of thousands of digits, so each is looked up, not compared.
constexpr auto kDigitValues = [] {
  std::array<uint8_t, 128> values{};
  values.fill(kNotADigit);
  for (uint8_t value = 0; value < kUpperDigits.size(); ++value) {
    values[kUpperDigits[value]] = value;
    values[kLowerDigits[value]] = value;
  }
  return values;
}();

uint8_t DigitValue(char16_t character) {
  return character < kDigitValues.size() ? kDigitValues[character] : kNotADigit;
}

void PutByte(char16_t* text, uint8_t byte, std::u16string_view digits) {
  text[0] = digits[byte >> 4];
  text[1] = digits[byte & 0xF];
}

std::u16string CharactersToHexText(std::u16string_view characters, std::u16string_view digits) {
  std::u16string text(characters.size() * kDigitsPerCharacter, u'\0');
  char16_t* next = text.data();
  for (char16_t character : characters) {
    PutByte(next, character >> 8, digits);
    PutByte(next + kDigitsPerByte, character & 0xFF, digits);
    next += kDigitsPerCharacter;
  }
  return text;
}

}  // namespace

size_t CountHexDigits(std::u16string_view text) {
  size_t count = 0;
  while (count < text.size() && DigitValue(text[count]) != kNotADigit) ++count;
  return count;
}

size_t HexDigitsToNumberBytes(std::u16string_view digits, MutableByteSpan number) {
  const size_t size = (digits.size() + 1) / kDigitsPerByte;
  if (size > number.size()) return 0;
  // The last two digits are the first byte; an odd first digit stands alone in the last.
  const char16_t* pair = digits.data() + digits.size();
  for (size_t byte = 0; byte < digits.size() / kDigitsPerByte; ++byte) {
    pair -= kDigitsPerByte;
    number[byte] = DigitValue(pair[0]) << 4 | DigitValue(pair[1]);
  }
  if (digits.size() % kDigitsPerByte != 0) number[size - 1] = DigitValue(digits[0]);
  return size;
}

Bytes HexTextToNumberBytes(std::u16string_view text) {
  const std::u16string_view digits = text.substr(0, CountHexDigits(text));
  Bytes number((digits.size() + 1) / kDigitsPerByte);
  HexDigitsToNumberBytes(digits, number);
  return number;
}

std::u16string HexTextToWideChars(std::u16string_view text) {
  std::u16string characters(CountHexDigits(text) / kDigitsPerCharacter, u'\0');
  for (size_t i = 0; i < characters.size() * kDigitsPerCharacter; ++i) {
    char16_t& character = characters[i / kDigitsPerCharacter];
    character = character << 4 | DigitValue(text[i]);
  }
  return characters;
}

std::u16string NumberBytesToHexText(ByteSpan number) {
  std::u16string text(number.size() * kDigitsPerByte, u'\0');
  char16_t* next = text.data();
  for (auto byte = number.rbegin(); byte != number.rend(); ++byte, next += kDigitsPerByte) {
    PutByte(next, *byte, kUpperDigits);
  }
  return text;
}

std::u16string EncodeValueAsHexText(ByteSpan value) {
  if (value.size() <= sizeof(uint64_t)) return NumberBytesToHexText(value);
  return CharactersToHexText(WideTextOf(value), kUpperDigits);
}

std::u16string WideNameToHexText(std::u16string_view name) { return CharactersToHexText(name, kLowerDigits); }

std::u16string BytesToLowerHexText(ByteSpan bytes) {
  std::u16string text(bytes.size() * kDigitsPerByte, u'\0');
  char16_t* next = text.data();
  for (uint8_t byte : bytes) {
    PutByte(next, byte, kLowerDigits);
    next += kDigitsPerByte;
  }
  return text;
}

}  // namespace engine
