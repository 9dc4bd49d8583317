// malloc and new, on boot-services pool.
//
// Most blocks are small and short-lived: strings, nodes, shared states. The pool's own bookkeeping would cost more
// than they do, so blocks of up to kLargestSmallBlock bytes are cut from pieces of pool and, once freed, kept on a list
// of their size for the next request of that size. Larger blocks come from the pool and go back to it.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "runtime/fatal.h"
#include "uefi/services.h"

namespace {

constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kLargestSmallBlock = 1024;
constexpr size_t kSizeClasses = kLargestSmallBlock / kGranule + 1;
// Each piece is twice the one before, up to the largest: a small module holds little, and setup asks the pool seldom.
constexpr size_t kFirstPieceSize = 64 * 1024;
constexpr size_t kLargestPieceSize = 1024 * 1024;

// Stands right before every block, because the pool aligns to 8 bytes only and does not tell a block's size. A small
// block has no pool of its own.
struct BlockHeader {
  void* pool;
  size_t size;
};
static_assert(sizeof(BlockHeader) % kGranule == 0);

BlockHeader& HeaderOf(void* block) { return static_cast<BlockHeader*>(block)[-1]; }

struct FreeBlock {
  FreeBlock* next;
};

struct SmallBlocks {
  FreeBlock* freed[kSizeClasses];
  // What is left of the newest piece.
  uint8_t* next;
  uint8_t* end;
  size_t nextPieceSize;
};

SmallBlocks& Small() {
  static constinit SmallBlocks blocks{};
  return blocks;
}

size_t SizeClassOf(size_t size) { return (std::max<size_t>(size, 1) + kGranule - 1) / kGranule; }

// Timer events allocate too, and can fire in the middle of an allocation. Nothing in here calls the firmware, which
// would let interrupts in again.
class InterruptsHeld {
 public:
  InterruptsHeld() { asm volatile("pushf; pop %0; cli" : "=r"(flags_) : : "memory"); }
  ~InterruptsHeld() { asm volatile("push %0; popf" : : "r"(flags_) : "memory", "cc"); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  uint64_t flags_;
};

void* AllocateFromPool(size_t size, size_t alignment) {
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

// Null when a new piece is needed.
void* TakeSmallBlock(size_t sizeClass, size_t slotSize) {
  const InterruptsHeld held;
  SmallBlocks& small = Small();
  if (FreeBlock* block = small.freed[sizeClass]) {
    small.freed[sizeClass] = block->next;
    return block;
  }
  if (static_cast<size_t>(small.end - small.next) < slotSize) return nullptr;
  void* block = small.next + sizeof(BlockHeader);
  small.next += slotSize;
  return block;
}

// The rest of the previous piece is given up. An event that came in meanwhile may have brought a piece already.
bool AddPiece(size_t slotSize) {
  const size_t size = std::clamp(Small().nextPieceSize, kFirstPieceSize, kLargestPieceSize);
  void* pool = nullptr;
  if (Failed(BootServices().AllocatePool(efi::MemoryType::BootServicesData, size, &pool))) return false;
  auto* start = __builtin_align_up(static_cast<uint8_t*>(pool), kGranule);
  {
    const InterruptsHeld held;
    SmallBlocks& small = Small();
    if (static_cast<size_t>(small.end - small.next) < slotSize) {
      small.next = start;
      small.end = static_cast<uint8_t*>(pool) + size;
      small.nextPieceSize = 2 * size;
      return true;
    }
  }
  BootServices().FreePool(pool);
  return true;
}

void* AllocateSmall(size_t size) {
  const size_t sizeClass = SizeClassOf(size);
  const size_t slotSize = sizeof(BlockHeader) + sizeClass * kGranule;
  void* block = nullptr;
  while (!(block = TakeSmallBlock(sizeClass, slotSize))) {
    if (!AddPiece(slotSize)) return nullptr;
  }
  HeaderOf(block) = {nullptr, size};
  return block;
}

// When the pool has no room for a new piece, a small block may still fit in it on its own.
void* Allocate(size_t size, size_t alignment = kGranule) {
  if (size <= kLargestSmallBlock && alignment <= kGranule) {
    if (void* block = AllocateSmall(size)) return block;
  }
  return AllocateFromPool(size, alignment);
}

void* OrFatal(void* block) {
  if (!block) Fatal("out of memory");
  return block;
}

}  // namespace

void* malloc(size_t size) noexcept { return Allocate(size); }

void free(void* block) noexcept {
  if (!block) return;
  const BlockHeader header = HeaderOf(block);
  if (header.pool) return static_cast<void>(BootServices().FreePool(header.pool));

  const InterruptsHeld held;
  FreeBlock*& freed = Small().freed[SizeClassOf(header.size)];
  freed = new (block) FreeBlock{freed};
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
