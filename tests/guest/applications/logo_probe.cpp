// A loader that looks for the boot logo the way an operating system does, and compares it with the screen.
#include <numeric>

#include "engine/base/hand_off.h"
#include "engine/graphics/bmp.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/screen.h"
#include "runtime/entry.h"
#include "uefi/byte_reader.h"
#include "uefi/log.h"

namespace {

constexpr Guid kAcpiRootPointer = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr size_t kRootTableAddressOffset = 24;
constexpr size_t kTableHeaderSize = 36;

template <typename T>
T At(uint64_t address) {
  return *ByteReader(ByteSpanAt(reinterpret_cast<void*>(address), sizeof(T))).Read<T>();
}

Result<engine::BootLogoTable> FindTable() {
  const auto rootPointer = reinterpret_cast<uint64_t>(engine::FindConfigurationTable(kAcpiRootPointer));
  const auto root = At<uint64_t>(rootPointer + kRootTableAddressOffset);
  for (size_t entry = kTableHeaderSize; entry < At<uint32_t>(root + 4); entry += sizeof(uint64_t)) {
    const auto table = At<engine::BootLogoTable>(At<uint64_t>(root + entry));
    if (std::string_view(table.signature, 4) == "BGRT") return table;
  }
  return Status::NotFound;
}

Status Probe() {
  const engine::BootLogoTable table = TRY(FindTable());
  const ByteSpan bytes = BytesOf(table);
  const ByteSpan file = ByteSpanAt(reinterpret_cast<void*>(table.imageAddress), At<uint32_t>(table.imageAddress + 2));
  const engine::DecodedImage logo = TRY(engine::DecodeBmpImage(file));

  engine::SelectGraphicsOutput();
  const Buffer onScreen = TRY(EncodeBmpImage(TRY(engine::CopyFromScreen({table.imageX, table.imageY, logo.size()}))));
  Log("logo table: sum {}, displayed {}, {}x{} at {},{}, same as the screen {}",
      uint8_t(std::accumulate(bytes.begin(), bytes.end(), 0)), table.displayed, logo.width(), logo.height(),
      table.imageX, table.imageY, SameBytes(onScreen, file));
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  Log("logo probe done: {}", Probe());
  for (;;) asm volatile("hlt");
}
