#include "uefi/services.h"

#include <string>

namespace {

// Not module state: the allocator behind that needs these.
efi::Handle attachedImage = nullptr;
efi::SystemTable* attachedSystemTable = nullptr;

}  // namespace

void AttachFirmware(efi::Handle image, efi::SystemTable* systemTable) {
  attachedImage = image;
  attachedSystemTable = systemTable;
}

efi::Handle ImageHandle() { return attachedImage; }
efi::SystemTable& SystemTable() { return *attachedSystemTable; }

Result<efi::Time> CurrentTime() {
  efi::Time time{};
  TRY(RuntimeServices().GetTime(&time, nullptr));
  return time;
}

uint32_t Crc32(ByteSpan bytes) {
  uint32_t crc = 0;
  if (!bytes.empty()) BootServices().CalculateCrc32(bytes.data(), bytes.size(), &crc);
  return crc;
}

PoolPtr<uint8_t> CopyToPool(ByteSpan bytes, efi::MemoryType type) {
  void* memory = nullptr;
  if (Failed(BootServices().AllocatePool(type, bytes.size(), &memory))) return nullptr;
  PoolPtr<uint8_t> copy(static_cast<uint8_t*>(memory));
  CopyBytes({copy.get(), bytes.size()}, bytes);
  return copy;
}

Result<PoolBuffer> PoolBuffer::Allocate(uint64_t size) {
  PoolBuffer buffer;
  if (size == 0) return buffer;
  void* memory = nullptr;
  TRY(BootServices().AllocatePool(efi::MemoryType::BootServicesData, size, &memory));
  buffer.data_.reset(static_cast<uint8_t*>(memory));
  buffer.size_ = size;
  return buffer;
}

Result<PoolBuffer> PoolBuffer::Copy(ByteSpan bytes) {
  PoolBuffer buffer = TRY(Allocate(bytes.size()));
  CopyBytes(buffer.span(), bytes);
  return buffer;
}

PoolPtr<char16_t> CopyTextToPool(std::u16string_view text) {
  std::u16string terminated(text);
  terminated += u'\0';
  return PoolPtr<char16_t>(reinterpret_cast<char16_t*>(CopyToPool(ElementBytes(terminated)).release()));
}
