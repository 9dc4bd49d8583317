// Pool and page allocation, counted, with failures on request.
#pragma once

#include <map>

#include "tests/firmware/service.h"
#include "uefi/system_table.h"

namespace fake {

class Pool : public Single<Pool> {
 public:
  explicit Pool(efi::BootServices& services);
  ~Pool();

  size_t Blocks() const { return blocks_.size(); }

  // Larger requests fail, from the pool and from Buffer::Allocate alike.
  size_t sizeLimit = SIZE_MAX;

 private:
  Status AllocatePool(efi::MemoryType type, size_t size, void** buffer);
  Status FreePool(void* buffer);
  Status AllocatePages(efi::AllocateType how, efi::MemoryType type, size_t pages, efi::PhysicalAddress* memory);
  Status FreePages(efi::PhysicalAddress memory, size_t pages);

  std::map<void*, size_t> blocks_;
};

}  // namespace fake
