// malloc and new, on boot-services pool.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "runtime/fatal.h"
#include "uefi/services.h"

namespace {

// Stands right before every block, because the pool aligns to 8 bytes only and does not tell a block's size.
struct BlockHeader {
  void* pool;
  size_t size;
};

BlockHeader& HeaderOf(void* block) { return static_cast<BlockHeader*>(block)[-1]; }

void* Allocate(size_t size, size_t alignment = alignof(std::max_align_t)) {
  size_t total = 0;
  void* pool = nullptr;
  if (__builtin_add_overflow(size, sizeof(BlockHeader) + alignment - 1, &total) ||
      Failed(BootServices().AllocatePool(efi::MemoryType::BootServicesData, total, &pool))) {
    return nullptr;
  }
  void* block = __builtin_align_up(static_cast<uint8_t*>(pool) + sizeof(BlockHeader), alignment);
  HeaderOf(block) = {pool, size};
  return block;
}

void* OrFatal(void* block) {
  if (!block) Fatal("out of memory");
  return block;
}

}  // namespace

void* malloc(size_t size) noexcept { return Allocate(size); }

void free(void* block) noexcept {
  if (block) BootServices().FreePool(HeaderOf(block).pool);
}

void* calloc(size_t count, size_t elementSize) noexcept {
  size_t size = 0;
  void* block = __builtin_mul_overflow(count, elementSize, &size) ? nullptr : Allocate(size);
  return block ? std::memset(block, 0, size) : nullptr;
}

void* realloc(void* block, size_t size) noexcept {
  void* moved = Allocate(size);
  if (moved && block) {
    std::memcpy(moved, block, std::min(size, HeaderOf(block).size));
    free(block);
  }
  return moved;
}

extern "C" size_t malloc_usable_size(void* block) noexcept { return block ? HeaderOf(block).size : 0; }

const std::nothrow_t std::nothrow{};

void* operator new(size_t size) { return OrFatal(Allocate(size)); }
void* operator new[](size_t size) { return OrFatal(Allocate(size)); }
void* operator new(size_t size, std::align_val_t alignment) { return OrFatal(Allocate(size, size_t(alignment))); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, std::align_val_t) noexcept { free(block); }
