#include "tests/firmware/pool.h"

#include <cstdlib>

void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  const fake::Pool* pool = fake::Pool::current;
  return pool && size > pool->sizeLimit ? nullptr : ::operator new[](size);
}

namespace fake {

Pool::Pool(efi::BootServices& services) {
  services.AllocatePool = Service<&Pool::AllocatePool>::Call;
  services.FreePool = Service<&Pool::FreePool>::Call;
  services.AllocatePages = Service<&Pool::AllocatePages>::Call;
  services.FreePages = Service<&Pool::FreePages>::Call;
}

Pool::~Pool() {
  for (const auto& [block, size] : blocks_) std::free(block);
}

Status Pool::AllocatePool(efi::MemoryType, size_t size, void** buffer) {
  constexpr int kStalePattern = 0xAF;
  if (size > sizeLimit) return Status::OutOfResources;
  *buffer = std::memset(std::malloc(size), kStalePattern, size);
  blocks_[*buffer] = size;
  return Status::Success;
}

Status Pool::FreePool(void* buffer) {
  if (blocks_.erase(buffer) == 0) Fault("freeing memory that is not from the pool");
  std::free(buffer);
  return Status::Success;
}

Status Pool::AllocatePages(efi::AllocateType, efi::MemoryType, size_t pages, efi::PhysicalAddress* memory) {
  const size_t size = pages * efi::kPageSize;
  if (size > sizeLimit) return Status::OutOfResources;
  void* block = std::aligned_alloc(efi::kPageSize, size);
  blocks_[block] = size;
  *memory = reinterpret_cast<efi::PhysicalAddress>(block);
  return Status::Success;
}

Status Pool::FreePages(efi::PhysicalAddress memory, size_t) { return FreePool(reinterpret_cast<void*>(memory)); }

}  // namespace fake
