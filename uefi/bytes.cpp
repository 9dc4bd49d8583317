#include "uefi/bytes.h"

#include <algorithm>

namespace {

// Nothing we handle comes near this; a larger size is a damaged length field.
constexpr uint64_t kLargestBuffer = uint64_t{1} << 30;

}  // namespace

Result<Buffer> Buffer::Allocate(uint64_t size) {
  Buffer buffer = TRY(AllocateUnwritten(size));
  std::fill_n(buffer.data_.get(), size, uint8_t{0});
  return buffer;
}

Result<Buffer> Buffer::AllocateUnwritten(uint64_t size) {
  if (size > kLargestBuffer) return Status::OutOfResources;
  Buffer buffer;
  buffer.data_.reset(new (std::nothrow) uint8_t[size]);
  if (!buffer.data_) return Status::OutOfResources;
  buffer.size_ = size;
  return buffer;
}

Result<Buffer> Buffer::Copy(ByteSpan bytes) {
  Buffer buffer = TRY(AllocateUnwritten(bytes.size()));
  CopyBytes(buffer.span(), bytes);
  return buffer;
}
