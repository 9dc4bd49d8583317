// malloc and new, on boot-services memory.
//
// Most blocks are small and short-lived: strings, nodes, shared states, rows of pixels. A platform may clear each pool
// block as it hands it out and again when it takes it back, a byte at a time, where pages cost it next to nothing to
// hand out. So blocks of up to kLargestCutBlock bytes are cut from pieces of pages and, once freed, kept on a list of
// their size class for the next request of that class, or of a smaller one, which takes its front. Classes are kGranule
// apart up to kLargestFineBlock bytes, and four to each doubling above. A piece whose blocks have all been freed goes
// back to the platform, but for a few kept for the next blocks. Larger blocks are runs of pages of their own and go
// back once freed.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <iterator>
#include <new>

#include "runtime/fatal.h"
#include "uefi/services.h"

namespace {

constexpr size_t kGranule = alignof(std::max_align_t);
constexpr size_t kLargestFineBlock = 1024;
constexpr size_t kFineClasses = kLargestFineBlock / kGranule + 1;
constexpr int kClassesPerDoublingShift = 2;
constexpr size_t kClassesPerDoubling = size_t{1} << kClassesPerDoublingShift;
constexpr size_t kLargestCutBlock = 64 * 1024;
constexpr size_t kCoarseClasses =
    kClassesPerDoubling * (std::bit_width(kLargestCutBlock) - std::bit_width(kLargestFineBlock));
constexpr size_t kSizeClasses = kFineClasses + kCoarseClasses;
constexpr size_t kClassWordBits = 64;
// Each piece is twice the one before, up to the largest: a small module holds little, and setup asks for pieces seldom.
constexpr size_t kFirstPieceSize = 64 * 1024;
constexpr size_t kLargestPieceSize = 512 * 1024;
static_assert(kLargestPieceSize >= 2 * kLargestCutBlock);
// Giving a piece back costs the platform a clearing of it, and a new piece may be needed soon after.
constexpr size_t kKeptPieces = 4;

// A block header's origin is a pool block, aligned to 8 bytes; a run of pages with kPagesMark; or a piece, which is
// page-aligned, with kPieceMark and the block's size class in the bits between.
constexpr uintptr_t kPagesMark = 1;
constexpr uintptr_t kPieceMark = 2;
constexpr int kClassShift = 2;
constexpr uintptr_t kClassMask = 0x3FF;
static_assert(kSizeClasses <= kClassMask && (kClassMask << kClassShift) < efi::kPageSize);

// Stands right before every block, because the pool aligns to 8 bytes only and does not tell a block's size. A run of
// pages holds its number of pages in its first word.
struct BlockHeader {
  void* origin;
  size_t size;
};
static_assert(sizeof(BlockHeader) % kGranule == 0);

BlockHeader& HeaderOf(void* block) { return static_cast<BlockHeader*>(block)[-1]; }

// The first granule of a piece: its number of pages first, as in any run of pages.
struct Piece {
  size_t pages;
  size_t liveBlocks;
};
static_assert(sizeof(Piece) <= kGranule);

// The slot of a block is its header and the bytes of its class. A freed block is on the list of its class.
struct FreeBlock {
  FreeBlock* next;
  FreeBlock* previous;
};

struct CutBlocks {
  FreeBlock* freed[kSizeClasses];
  // A bit for each class whose list holds a block.
  uint64_t held[(kSizeClasses + kClassWordBits - 1) / kClassWordBits];
  // The newest piece, and what is left of it.
  Piece* current;
  uint8_t* next;
  uint8_t* end;
  size_t nextPieceSize;
  // Pieces emptied lately, kept rather than given back; they may have been taken up again since.
  Piece* kept[kKeptPieces];
};

CutBlocks& Cut() {
  static constinit CutBlocks blocks{};
  return blocks;
}

size_t SizeClassOf(size_t size) {
  if (size <= kLargestFineBlock) return (std::max<size_t>(size, 1) + kGranule - 1) / kGranule;
  // Above, the class is the doubling and the quarter of it that the last byte falls in: 1025 to 1280 bytes are the
  // first class, 57345 to 65536 the last.
  const size_t last = size - 1;
  const int doubling = std::bit_width(last) - std::bit_width(kLargestFineBlock);
  const size_t quarter = (last >> (std::bit_width(last) - 1 - kClassesPerDoublingShift)) & (kClassesPerDoubling - 1);
  return kFineClasses + doubling * kClassesPerDoubling + quarter;
}

constexpr size_t ComputeClassBytes(size_t sizeClass) {
  if (sizeClass < kFineClasses) return sizeClass * kGranule;
  const size_t coarse = sizeClass - kFineClasses;
  const size_t doubling = kLargestFineBlock << (coarse / kClassesPerDoubling);
  return doubling + (coarse % kClassesPerDoubling + 1) * (doubling >> kClassesPerDoublingShift);
}

// Looked up, since every allocation needs its slot's size.
constexpr auto kClassBytes = [] {
  std::array<uint32_t, kSizeClasses> bytes{};
  for (size_t sizeClass = 0; sizeClass < kSizeClasses; ++sizeClass) bytes[sizeClass] = ComputeClassBytes(sizeClass);
  return bytes;
}();
static_assert(kClassBytes.back() == kLargestCutBlock);

size_t ClassBytes(size_t sizeClass) { return kClassBytes[sizeClass]; }

size_t SlotBytes(size_t sizeClass) { return sizeof(BlockHeader) + ClassBytes(sizeClass); }

// The smallest slot that holds a freed block.
constexpr size_t kSmallestSlot = sizeof(BlockHeader) + sizeof(FreeBlock);

void* OriginIn(Piece* piece, size_t sizeClass) {
  return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(piece) | sizeClass << kClassShift | kPieceMark);
}

bool IsCut(const BlockHeader& header) { return reinterpret_cast<uintptr_t>(header.origin) & kPieceMark; }

Piece* PieceOf(const BlockHeader& header) {
  return reinterpret_cast<Piece*>(reinterpret_cast<uintptr_t>(header.origin) & ~(efi::kPageSize - 1));
}

size_t ClassOf(const BlockHeader& header) {
  return reinterpret_cast<uintptr_t>(header.origin) >> kClassShift & kClassMask;
}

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

// A block that no piece holds: aligned more than a granule, too large, or when no new piece fits.
void* AllocateLarge(size_t size, size_t alignment) {
  // A run of pages keeps its first granule for its length.
  const bool pages = size > kLargestCutBlock;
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

void PushFreed(CutBlocks& cut, size_t sizeClass, void* block) {
  FreeBlock* first = cut.freed[sizeClass];
  cut.freed[sizeClass] = new (block) FreeBlock{first, nullptr};
  if (first) first->previous = cut.freed[sizeClass];
  cut.held[sizeClass / kClassWordBits] |= uint64_t{1} << (sizeClass % kClassWordBits);
}

void Unlink(CutBlocks& cut, size_t sizeClass, FreeBlock* block) {
  (block->previous ? block->previous->next : cut.freed[sizeClass]) = block->next;
  if (block->next) block->next->previous = block->previous;
  if (!cut.freed[sizeClass]) cut.held[sizeClass / kClassWordBits] &= ~(uint64_t{1} << (sizeClass % kClassWordBits));
}

// The smallest class from `sizeClass` up whose list holds a block, or kSizeClasses.
size_t HeldClassFrom(const CutBlocks& cut, size_t sizeClass) {
  for (size_t word = sizeClass / kClassWordBits; word < std::size(cut.held); ++word) {
    uint64_t bits = cut.held[word];
    if (word == sizeClass / kClassWordBits) bits &= ~uint64_t{0} << (sizeClass % kClassWordBits);
    if (bits) return word * kClassWordBits + std::countr_zero(bits);
  }
  return kSizeClasses;
}

// Bytes of a piece that no block uses, behind a slot that was split or at the piece's end, go onto the lists as the
// largest free blocks that they hold. Slots follow each other to the piece's end, but for a last granule, since a
// piece is walked slot by slot when it is given back.
void KeepSpare(CutBlocks& cut, Piece* piece, uint8_t* spare, size_t bytes) {
  while (bytes >= kSmallestSlot) {
    size_t sizeClass = SizeClassOf(std::min(bytes - sizeof(BlockHeader), kLargestCutBlock));
    if (SlotBytes(sizeClass) > bytes) --sizeClass;
    if (bytes - SlotBytes(sizeClass) == kGranule) --sizeClass;
    *reinterpret_cast<BlockHeader*>(spare) = {OriginIn(piece, sizeClass), ClassBytes(sizeClass)};
    PushFreed(cut, sizeClass, spare + sizeof(BlockHeader));
    spare += SlotBytes(sizeClass);
    bytes -= SlotBytes(sizeClass);
  }
}

// Takes the piece's free blocks off their lists, when none of its blocks is in use.
void Unlist(CutBlocks& cut, Piece* piece) {
  uint8_t* slot = reinterpret_cast<uint8_t*>(piece) + kGranule;
  const uint8_t* end = reinterpret_cast<uint8_t*>(piece) + piece->pages * efi::kPageSize;
  while (static_cast<size_t>(end - slot) >= kSmallestSlot) {
    const size_t sizeClass = ClassOf(*reinterpret_cast<BlockHeader*>(slot));
    Unlink(cut, sizeClass, reinterpret_cast<FreeBlock*>(slot + sizeof(BlockHeader)));
    slot += SlotBytes(sizeClass);
  }
}

// A piece no longer current whose blocks are all free is kept in place of one that is not empty any more, else given
// back. Returns the piece to give back, if any.
Piece* Emptied(CutBlocks& cut, Piece* piece) {
  if (piece == cut.current || piece->liveBlocks != 0) return nullptr;
  Piece** place = nullptr;
  for (Piece*& kept : cut.kept) {
    if (kept == piece) return nullptr;
    if (!place && (!kept || kept->liveBlocks)) place = &kept;
  }
  if (place) {
    *place = piece;
    return nullptr;
  }
  Unlist(cut, piece);
  return piece;
}

// A freed block of the class, else the next of the newest piece, else the front of a larger freed block; null when a
// new piece is needed.
void* TakeCutBlock(size_t sizeClass, size_t size) {
  const InterruptsHeld held;
  CutBlocks& cut = Cut();
  uint8_t* slot = nullptr;
  Piece* piece = nullptr;
  size_t slotClass = sizeClass;
  const bool pieceHasRoom = static_cast<size_t>(cut.end - cut.next) >= SlotBytes(sizeClass);
  size_t heldClass = kSizeClasses;
  if (cut.freed[sizeClass]) {
    heldClass = sizeClass;
  } else if (!pieceHasRoom) {
    heldClass = HeldClassFrom(cut, sizeClass);
  }
  if (heldClass < kSizeClasses) {
    FreeBlock* block = cut.freed[heldClass];
    Unlink(cut, heldClass, block);
    slot = reinterpret_cast<uint8_t*>(block) - sizeof(BlockHeader);
    piece = PieceOf(*reinterpret_cast<BlockHeader*>(slot));
    const size_t spare = SlotBytes(heldClass) - SlotBytes(sizeClass);
    if (spare >= kSmallestSlot) {
      KeepSpare(cut, piece, slot + SlotBytes(sizeClass), spare);
    } else {
      slotClass = heldClass;
    }
  } else {
    if (!pieceHasRoom) return nullptr;
    slot = cut.next;
    piece = cut.current;
    cut.next += SlotBytes(sizeClass);
  }
  ++piece->liveBlocks;
  *reinterpret_cast<BlockHeader*>(slot) = {OriginIn(piece, slotClass), size};
  return slot + sizeof(BlockHeader);
}

// The rest of the previous piece goes onto the lists. An event that came in meanwhile may have brought a piece already.
bool AddPiece(size_t slotSize) {
  size_t size = std::clamp(Cut().nextPieceSize, kFirstPieceSize, kLargestPieceSize);
  while (size < kGranule + slotSize) size *= 2;
  auto* piece = static_cast<Piece*>(AllocatePages(size));
  if (!piece) return false;
  bool taken = false;
  Piece* emptied = nullptr;
  {
    const InterruptsHeld held;
    CutBlocks& cut = Cut();
    if (static_cast<size_t>(cut.end - cut.next) < slotSize) {
      Piece* previous = cut.current;
      if (previous) KeepSpare(cut, previous, cut.next, cut.end - cut.next);
      piece->liveBlocks = 0;
      cut.current = piece;
      cut.next = reinterpret_cast<uint8_t*>(piece) + kGranule;
      cut.end = reinterpret_cast<uint8_t*>(piece) + size;
      cut.nextPieceSize = 2 * size;
      if (previous) emptied = Emptied(cut, previous);
      taken = true;
    }
  }
  if (!taken) FreePages(piece);
  if (emptied) FreePages(emptied);
  return true;
}

void* AllocateCut(size_t size) {
  const size_t sizeClass = SizeClassOf(size);
  void* block = nullptr;
  while (!(block = TakeCutBlock(sizeClass, size))) {
    if (!AddPiece(SlotBytes(sizeClass))) return nullptr;
  }
  return block;
}

void FreeCut(void* block) {
  Piece* emptied = nullptr;
  {
    const InterruptsHeld held;
    CutBlocks& cut = Cut();
    const BlockHeader& header = HeaderOf(block);
    Piece* piece = PieceOf(header);
    PushFreed(cut, ClassOf(header), block);
    --piece->liveBlocks;
    emptied = Emptied(cut, piece);
  }
  if (emptied) FreePages(emptied);
}

// When there is no room for a new piece, a block may still fit in the pool on its own.
void* Allocate(size_t size, size_t alignment = kGranule) {
  if (size <= kLargestCutBlock && alignment <= kGranule) {
    if (void* block = AllocateCut(size)) return block;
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
  if (IsCut(header)) return FreeCut(block);
  FreeOrigin(header.origin);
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
