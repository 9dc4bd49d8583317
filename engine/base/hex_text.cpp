#include "engine/base/hex_text.h"

#include <algorithm>

#include "uefi/byte_reader.h"
#include "uefi/text.h"

namespace engine {
namespace {

constexpr std::u16string_view kUpperDigits = u"0123456789ABCDEF";
constexpr std::u16string_view kLowerDigits = u"0123456789abcdef";
constexpr size_t kDigitsPerCharacter = 4;

bool IsHexDigit(char16_t character) {
  const char16_t upper = ToUpperAscii(character);
  return (upper >= u'0' && upper <= u'9') || (upper >= u'A' && upper <= u'F');
}

uint8_t DigitValue(char16_t digit) { return digit <= u'9' ? digit - u'0' : ToUpperAscii(digit) - u'A' + 10; }

void AppendByte(std::u16string& text, uint8_t byte, std::u16string_view digits) {
  text += digits[byte >> 4];
  text += digits[byte & 0xF];
}

std::u16string CharactersToHexText(std::u16string_view characters, std::u16string_view digits) {
  std::u16string text;
  for (char16_t character : characters) {
    AppendByte(text, character >> 8, digits);
    AppendByte(text, character & 0xFF, digits);
  }
  return text;
}

}  // namespace

size_t CountHexDigits(std::u16string_view text) {
  return std::find_if_not(text.begin(), text.end(), IsHexDigit) - text.begin();
}

Bytes HexTextToNumberBytes(std::u16string_view text) {
  const size_t count = CountHexDigits(text);
  Bytes number((count + 1) / 2);
  for (size_t place = 0; place < count; ++place) {
    number[place / 2] |= DigitValue(text[count - 1 - place]) << (place % 2 * 4);
  }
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
  std::u16string text;
  for (auto byte = number.rbegin(); byte != number.rend(); ++byte) AppendByte(text, *byte, kUpperDigits);
  return text;
}

std::u16string EncodeValueAsHexText(ByteSpan value) {
  if (value.size() <= sizeof(uint64_t)) return NumberBytesToHexText(value);
  return CharactersToHexText(WideTextOf(value), kUpperDigits);
}

std::u16string WideNameToHexText(std::u16string_view name) { return CharactersToHexText(name, kLowerDigits); }

std::u16string BytesToLowerHexText(ByteSpan bytes) {
  std::u16string text;
  for (uint8_t byte : bytes) AppendByte(text, byte, kLowerDigits);
  return text;
}

}  // namespace engine
