#include "uefi/byte_reader.h"

namespace {

template <typename Char>
std::basic_string<Char> TextOf(ByteSpan field) {
  std::basic_string<Char> text;
  ByteReader in(field);
  while (const Char character = in.Read<Char>().ValueOr(0)) text += character;
  return text;
}

}  // namespace

Result<uint64_t> ByteReader::Unsigned(size_t width) {
  uint64_t value = 0;
  if (width > sizeof(value)) return Status::InvalidParameter;
  CopyBytes(MutableBytesOf(value), TRY(Bytes(width)));
  return value;
}

template <typename Char>
Result<std::basic_string<Char>> ByteReader::TerminatedString() {
  auto text = TextOf<Char>(bytes_.subspan(position_));
  TRY(Skip((text.size() + 1) * sizeof(Char)));
  return text;
}

Result<std::u16string> ByteReader::WideString() { return TerminatedString<char16_t>(); }
Result<std::string> ByteReader::AsciiString() { return TerminatedString<char>(); }

Status ByteReader::SkipWideString() {
  ByteReader in(*this);
  while (TRY(in.Read<char16_t>()) != 0) {
  }
  *this = in;
  return Status::Success;
}

std::u16string WideTextOf(ByteSpan field) { return TextOf<char16_t>(field); }
std::string AsciiTextOf(ByteSpan field) { return TextOf<char>(field); }
