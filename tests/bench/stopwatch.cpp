// Times the shipped setup from outside, by standing between it and the keyboard, the pointer, the display and the pool.
//
// The setup polls the keyboard once in each pass of its loop, so the time from one poll to the next, less what was
// slept, is the cost of a pass. Every pass that took input or drew is reported:
//
//   pass <key|pointer|none> <microseconds> <left,top,width,height of each Blt>...
//
// One key is kept from the setup. It reports the unit of all figures, and the most memory that has been in use:
//
//   unit <microseconds> peak <bytes>
#include <algorithm>

#include "include/core/SkBitmap.h"
#include "include/core/SkCanvas.h"
#include "include/core/SkImage.h"
#include "runtime/entry.h"
#include "runtime/fatal.h"
#include "uefi/firmware_volume.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/key_code.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "uefi/protocols/graphics_output.h"
#include "uefi/protocols/hii.h"
#include "ui/clock.h"

namespace {

constexpr char16_t kUnitKey = u'`';
constexpr Guid kFormsFile = "6B0E53A7-42D1-4C8F-9E36-1A7D5C20F4B9"_guid;
constexpr SkISize kScreen = {1024, 768};
constexpr int kComposites = 9;
constexpr size_t kPageSize = 0x1000;
// The memory map is read after each allocation of this size, and after each pass that is reported.
constexpr size_t kLargeAllocation = 0x10000;

struct BltArea {
  size_t left, top, width, height;
};

struct Pass {
  uint64_t start = 0;
  const char* input = nullptr;
  std::vector<BltArea> areas;
};

struct Stopwatch {
  efi::BootServices services;
  efi::KeyCodeProtocol keys;
  efi::PointerProtocol pointer;
  efi::GraphicsOutput graphics{};

  Pass pass;
  bool keyDelivered = false;
  std::pair<uint32_t, uint32_t> pointerPosition;

  SkBitmap screen;
  sk_sp<SkImage> overlay;

  std::array<uint8_t, 0x10000> memoryMap;
  size_t bytesAtStart = 0;
  size_t mostBytes = 0;
};

Stopwatch& State() { return ModuleState<Stopwatch>(); }

uint64_t Now() { return __builtin_ia32_rdtsc(); }
uint64_t MicrosecondsSince(uint64_t start) { return (Now() - start) * 1'000'000 / ui::GetTscFrequency(); }

// Keeps the time of a scope out of the current pass.
struct Uncounted {
  ~Uncounted() { State().pass.start += Now() - start; }
  const uint64_t start = Now();
};

size_t CountBytesInUse() {
  auto& map = State().memoryMap;
  size_t size = map.size(), key = 0, stride = 0, pages = 0;
  uint32_t version = 0;
  const auto at = [&](size_t offset) { return reinterpret_cast<efi::MemoryDescriptor*>(&map[offset]); };
  if (Failed(BootServices().GetMemoryMap(&size, at(0), &key, &stride, &version))) Fatal("the memory map is too long");
  for (size_t offset = 0; offset < size; offset += stride) {
    if (at(offset)->type == efi::MemoryType::BootServicesData) pages += at(offset)->numberOfPages;
  }
  return pages * kPageSize;
}

void NoteMemoryInUse() {
  const Uncounted uncounted;
  State().mostBytes = std::max(State().mostBytes, CountBytesInUse());
}

void ReportUnit() {
  Stopwatch& state = State();
  SkCanvas canvas(state.screen);
  std::array<uint64_t, kComposites> times;
  for (uint64_t& time : times) {
    const uint64_t start = Now();
    canvas.drawImage(state.overlay, 0, 0);
    time = MicrosecondsSince(start);
  }
  std::sort(times.begin(), times.end());
  Log("unit {} peak {}", times[kComposites / 2], state.mostBytes - state.bytesAtStart);
}

void BeginPass() {
  Pass& pass = State().pass;
  if (pass.input || !pass.areas.empty()) {
    const uint64_t time = MicrosecondsSince(pass.start);
    std::string areas;
    for (const auto& [left, top, width, height] : pass.areas) {
      using std::to_string;
      areas += ' ' + to_string(left) + ',' + to_string(top) + ',' + to_string(width) + ',' + to_string(height);
    }
    NoteMemoryInUse();
    Log("pass {} {}{}", pass.input ? pass.input : "none", time, areas);
  }
  pass.input = nullptr;
  pass.areas.clear();
  pass.start = Now();
}

Status EFIAPI Blt(efi::GraphicsOutput* self, efi::BltPixel* buffer, efi::BltOperation operation, size_t sourceX,
                  size_t sourceY, size_t x, size_t y, size_t width, size_t height, size_t bytesPerRow) {
  State().pass.areas.push_back({x, y, width, height});
  return State().graphics.Blt(self, buffer, operation, sourceX, sourceY, x, y, width, height, bytesPerRow);
}

// There is no display yet when this driver starts.
void WatchDisplay() {
  auto* graphics = State().graphics.Blt ? nullptr : Locate<efi::GraphicsOutput>();
  if (!graphics) return;
  State().graphics = *graphics;
  graphics->Blt = Blt;
}

Status EFIAPI ReadKey(efi::KeyCodeProtocol* self, efi::KeyRecord* record) {
  Stopwatch& state = State();
  WatchDisplay();
  // The poll that follows a key only looks for more of them.
  if (!std::exchange(state.keyDelivered, false)) BeginPass();
  TRY(state.keys.ReadKey(self, record));
  if (record->key.unicodeChar == kUnitKey) {
    const Uncounted uncounted;
    ReportUnit();
    return Status::NotReady;
  }
  state.keyDelivered = true;
  state.pass.input = "key";
  return Status::Success;
}

Status EFIAPI GetPosition(efi::PointerProtocol* self, uint32_t* x, uint32_t* y, uint32_t* z) {
  Stopwatch& state = State();
  TRY(state.pointer.GetPosition(self, x, y, z));
  if (std::exchange(state.pointerPosition, {*x, *y}) != std::pair(*x, *y)) state.pass.input = "pointer";
  return Status::Success;
}

void EFIAPI Idle(void* device) {
  const Uncounted uncounted;
  State().pointer.Idle(device);
}

Status EFIAPI WaitForEvent(size_t count, const efi::Event* events, size_t* index) {
  const Uncounted uncounted;
  return State().services.WaitForEvent(count, events, index);
}

Status EFIAPI AllocatePool(efi::MemoryType type, size_t size, void** buffer) {
  const Status status = State().services.AllocatePool(type, size, buffer);
  if (size >= kLargeAllocation) NoteMemoryInUse();
  return status;
}

Status EFIAPI AllocatePages(efi::AllocateType how, efi::MemoryType type, size_t pages, efi::PhysicalAddress* memory) {
  const Status status = State().services.AllocatePages(how, type, pages, memory);
  if (pages * kPageSize >= kLargeAllocation) NoteMemoryInUse();
  return status;
}

void PrepareUnit() {
  State().screen.allocN32Pixels(kScreen.width(), kScreen.height());
  State().screen.eraseColor(SK_ColorDKGRAY);
  SkBitmap overlay;
  overlay.allocN32Pixels(kScreen.width(), kScreen.height());
  overlay.eraseColor(SkColorSetA(SK_ColorCYAN, 0x80));
  overlay.setImmutable();
  State().overlay = overlay.asImage();
}

Status PublishForms() {
  const Buffer packages = TRY(ReadFirmwareVolumeRawSection(kFormsFile));
  auto* database = Locate<efi::HiiDatabase>();
  efi::HiiHandle handle = nullptr;
  return database->NewPackageList(database, reinterpret_cast<const efi::PackageListHeader*>(packages.data()), nullptr,
                                  &handle);
}

}  // namespace

Status ModuleMain() {
  auto* keys = Locate<efi::KeyCodeProtocol>();
  auto* pointer = Locate<efi::PointerProtocol>();
  if (!keys || !pointer) return Status::NotFound;
  TRY(PublishForms());
  PrepareUnit();
  ui::GetTscFrequency();

  Stopwatch& state = State();
  state.bytesAtStart = CountBytesInUse();
  state.keys = *keys;
  state.pointer = *pointer;
  state.services = BootServices();
  keys->ReadKey = ReadKey;
  pointer->GetPosition = GetPosition;
  pointer->Idle = Idle;
  BootServices().WaitForEvent = WaitForEvent;
  BootServices().AllocatePool = AllocatePool;
  BootServices().AllocatePages = AllocatePages;
  return Status::Success;
}
