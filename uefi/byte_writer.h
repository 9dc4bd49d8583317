// Builds a stored format or a packet, field by field.
#pragma once

#include <string_view>

#include "uefi/bytes.h"

class ByteWriter {
 public:
  ByteWriter& Append(ByteSpan bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  template <PlainData T>
  ByteWriter& Write(const T& value) {
    return Append(BytesOf(value));
  }

  ByteWriter& U8(uint8_t value) { return Write(value); }
  ByteWriter& U16(uint16_t value) { return Write(value); }
  ByteWriter& U32(uint32_t value) { return Write(value); }
  ByteWriter& U64(uint64_t value) { return Write(value); }
  ByteWriter& BigEndianU16(uint16_t value) { return U16(__builtin_bswap16(value)); }
  ByteWriter& BigEndianU32(uint32_t value) { return U32(__builtin_bswap32(value)); }

  // Text with its NUL.
  ByteWriter& WideString(std::u16string_view text) { return Append(ElementBytes(text)).U16(0); }
  ByteWriter& AsciiString(std::string_view text) { return Append(ElementBytes(text)).U8(0); }

  // Zeros up to that size; nothing when the bytes are as long already.
  ByteWriter& PadTo(size_t size) {
    if (bytes_.size() < size) bytes_.resize(size);
    return *this;
  }

  size_t size() const { return bytes_.size(); }
  ByteSpan span() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};
