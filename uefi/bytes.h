// Views of bytes, and the two kinds of byte storage: Bytes for what we size ourselves, Buffer for sizes from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "uefi/status.h"

using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;
using Bytes = std::vector<uint8_t>;

template <typename T>
concept PlainData = std::is_trivially_copyable_v<T>;

// The bytes of one object.
template <PlainData T>
ByteSpan BytesOf(const T& object) {
  return {reinterpret_cast<const uint8_t*>(&object), sizeof(T)};
}

template <PlainData T>
MutableByteSpan MutableBytesOf(T& object) {
  return {reinterpret_cast<uint8_t*>(&object), sizeof(T)};
}

// The bytes of the elements of a vector, span or string (without its NUL).
template <typename Range>
ByteSpan ElementBytes(const Range& range) {
  return {reinterpret_cast<const uint8_t*>(std::data(range)), std::size(range) * sizeof(*std::data(range))};
}

inline ByteSpan ByteSpanAt(const void* address, size_t size) { return {static_cast<const uint8_t*>(address), size}; }
inline Bytes ToBytes(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }

inline bool SameBytes(ByteSpan a, ByteSpan b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// Copies as much as both hold and returns that count.
inline size_t CopyBytes(MutableByteSpan to, ByteSpan from) {
  const size_t count = to.size() < from.size() ? to.size() : from.size();
  if (count != 0) std::memmove(to.data(), from.data(), count);
  return count;
}

// The part of `bytes` that an outside offset and size describe, if it lies inside.
template <typename Byte>
Result<std::span<Byte>> Slice(std::span<Byte> bytes, uint64_t offset, uint64_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) return Status::InvalidParameter;
  return bytes.subspan(offset, size);
}

// Clears a secret in a way that the optimiser may not drop.
inline void Wipe(MutableByteSpan secret) {
  for (volatile uint8_t& byte : secret) byte = 0;
}

// What owners of bytes of a size from outside have in common; `Holder` is the unique_ptr that frees them.
template <typename Holder>
class HeldBytes {
 public:
  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size_; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }

  MutableByteSpan span() { return {data(), size_}; }
  ByteSpan span() const { return {data(), size_}; }

 protected:
  HeldBytes() = default;
  HeldBytes(HeldBytes&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  HeldBytes& operator=(HeldBytes&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  Holder data_;
  size_t size_ = 0;
};

// Zeroed bytes whose size comes from a file, a packet or another driver, so that lack of memory is a status.
class Buffer : public HeldBytes<std::unique_ptr<uint8_t[]>> {
 public:
  Buffer() = default;
  Buffer(Buffer&&) noexcept = default;
  Buffer& operator=(Buffer&&) noexcept = default;

  static Result<Buffer> Allocate(uint64_t size);
  // Bytes as the pool hands them out, for a caller that writes every one of them before any is read.
  static Result<Buffer> AllocateUnwritten(uint64_t size);
  static Result<Buffer> Copy(ByteSpan bytes);

  uint8_t& operator[](size_t index) { return data_[index]; }
  uint8_t operator[](size_t index) const { return data_[index]; }

  void Truncate(size_t size) { size_ = size < size_ ? size : size_; }
};
