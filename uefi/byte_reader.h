// The one way to read bytes that come from outside. Every read is checked against the end; one that does not fit
// fails with InvalidParameter and consumes nothing.
#pragma once

#include <string>

#include "uefi/bytes.h"

class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return Remaining() == 0; }

  Status Seek(uint64_t position) {
    if (position > bytes_.size()) return Status::InvalidParameter;
    position_ = position;
    return Status::Success;
  }
  Status Skip(uint64_t count) { return Bytes(count).status(); }

  Result<ByteSpan> Bytes(uint64_t count) {
    if (count > Remaining()) return Status::InvalidParameter;
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }
  ByteSpan Rest() { return *Bytes(Remaining()); }

  // A number, an enumeration or a stored struct, at any alignment.
  template <PlainData T>
  Result<T> Read() {
    T value;
    std::memcpy(static_cast<void*>(&value), TRY(Bytes(sizeof(T))).data(), sizeof(T));
    return value;
  }

  template <PlainData T>
  Result<T> Peek() const {
    return ByteReader(*this).Read<T>();
  }

  Result<uint8_t> U8() { return Read<uint8_t>(); }
  Result<uint16_t> U16() { return Read<uint16_t>(); }
  Result<uint32_t> U32() { return Read<uint32_t>(); }
  Result<uint64_t> U64() { return Read<uint64_t>(); }
  Result<uint16_t> BigEndianU16() { return __builtin_bswap16(TRY(U16())); }
  Result<uint32_t> BigEndianU32() { return __builtin_bswap32(TRY(U32())); }

  // A little-endian number of up to eight bytes.
  Result<uint64_t> Unsigned(size_t width);

  // Text up to its NUL, which must be there and is consumed.
  Result<std::u16string> WideString();
  Result<std::string> AsciiString();
  // Steps over such a text without making it.
  Status SkipWideString();

 private:
  template <typename Char>
  Result<std::basic_string<Char>> TerminatedString();

  ByteSpan bytes_;
  size_t position_ = 0;
};

// The text in a fixed field: up to its NUL, or the whole field if it has none.
std::u16string WideTextOf(ByteSpan field);
std::string AsciiTextOf(ByteSpan field);
