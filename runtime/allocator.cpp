// malloc and new, on boot-services memory.
//
// Most blocks are small and short-lived: strings, nodes, shared states. The pool's own bookkeeping would cost more
// than they do, so blocks of up to kLargestSmallBlock bytes are cut from pieces of memory and, once freed, kept on a
// list of their size for the next request of that size. Larger blocks come from the pool and go back to it, but for
// those of kSmallestPageBlock bytes or more, and the pieces: they are whole pages. A platform may clear each pool
// block as it hands it out and again when it takes it back, a byte at a time, where pages cost it next to nothing to
// hand out.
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
constexpr size_t kSmallestPageBlock = 16 * 1024;
// Marks a block header's origin as a run of pages: the address of a pool block, aligned to 8 bytes, never has it.
constexpr uintptr_t kPagesMark = 1;

// Stands right before every block, because the pool aligns to 8 bytes only and does not tell a block's size. A small
// block has no origin of its own; a run of pages holds its number of pages in its first word.
struct BlockHeader {
  void* origin;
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

size_t PagesFor(size_t size) { return (size + efi::kPageSize - 1) / efi::kPageSize; }

void* AllocatePages(size_t size) {
  efi::PhysicalAddress address = 0;
  if (Failed(BootServices().AllocatePages(efi::AllocateType::AnyPages, efi::MemoryType::BootServicesData,
                                          PagesFor(size), &address))) {
    return nullptr;
  }
  auto* start = reinterpret_cast<size_t*>(address);
  *start = PagesFor(size);
  return start;
}

void FreePages(void* start) {
  BootServices().FreePages(reinterpret_cast<uintptr_t>(start), *static_cast<size_t*>(start));
}

void* AllocateLarge(size_t size, size_t alignment) {
  // A run of pages keeps its first granule for its length.
  const bool pages = size >= kSmallestPageBlock;
  size_t total = 0;
  if (__builtin_add_overflow(size, sizeof(BlockHeader) + alignment - 1 + (pages ? kGranule : 0), &total))
    return nullptr;
  void* origin = nullptr;
  if (pages) {
    origin = AllocatePages(total);
  } else if (Failed(BootServices().AllocatePool(efi::MemoryType::BootServicesData, total, &origin))) {
    origin = nullptr;
  }
  if (!origin) return nullptr;
  void* block =
      __builtin_align_up(static_cast<uint8_t*>(origin) + (pages ? kGranule : 0) + sizeof(BlockHeader), alignment);
  HeaderOf(block) = {pages ? reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(origin) | kPagesMark) : origin, size};
  return block;
}

void FreeOrigin(void* origin) {
  const auto address = reinterpret_cast<uintptr_t>(origin);
  if (address & kPagesMark) return FreePages(reinterpret_cast<void*>(address & ~kPagesMark));
  BootServices().FreePool(origin);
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
  void* piece = AllocatePages(size);
  if (!piece) return false;
  {
    const InterruptsHeld held;
    SmallBlocks& small = Small();
    if (static_cast<size_t>(small.end - small.next) < slotSize) {
      small.next = static_cast<uint8_t*>(piece) + kGranule;
      small.end = static_cast<uint8_t*>(piece) + size;
      small.nextPieceSize = 2 * size;
      return true;
    }
  }
  FreePages(piece);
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
  return AllocateLarge(size, alignment);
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
  if (header.origin) return FreeOrigin(header.origin);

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
