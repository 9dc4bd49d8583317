// The hexadecimal forms that HII configuration strings use for numbers, names and raw bytes.
#pragma once

#include <string>
#include <string_view>

#include "uefi/bytes.h"

namespace engine {

// Two hex digits make a byte.
constexpr size_t kDigitsPerByte = 2;

// The digits at the start of the text. The two readers below stop behind them.
size_t CountHexDigits(std::u16string_view text);

// One number, as little-endian bytes: "1A2" gives A2 01.
Bytes HexTextToNumberBytes(std::u16string_view text);

// The same, of digits counted already, into the first bytes of `number`; returns their count, or 0 where they do not
// fit.
size_t HexDigitsToNumberBytes(std::u16string_view digits, MutableByteSpan number);

// Four digits to a character. An incomplete last group is dropped.
std::u16string HexTextToWideChars(std::u16string_view text);

// The little-endian number in upper case, most significant digit first: 01 AB gives "AB01".
std::u16string NumberBytesToHexText(ByteSpan number);

// Up to eight bytes are a number. A wider value is a wide string, of which each character gives four upper-case digits.
std::u16string EncodeValueAsHexText(ByteSpan value);

// Four lower-case digits to a character: the NAME of a configuration header.
std::u16string WideNameToHexText(std::u16string_view name);

// Lower case, in memory order: the GUID and PATH of a configuration header.
std::u16string BytesToLowerHexText(ByteSpan bytes);

}  // namespace engine
