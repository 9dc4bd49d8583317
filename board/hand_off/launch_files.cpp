#include "board/hand_off/launch_files.h"

#include "uefi/byte_reader.h"
#include "uefi/platform/hardware.h"

namespace board {
namespace {

constexpr uint16_t kSelectorPort = 0x510;
constexpr uint16_t kDataPort = 0x511;
constexpr uint16_t kSignatureItem = 0x00;
constexpr uint16_t kDirectoryItem = 0x19;

// The numbers are big-endian.
struct DirectoryEntry {
  uint32_t size;
  uint16_t item;
  uint16_t reserved;
  uint8_t name[56];
};
static_assert(sizeof(DirectoryEntry) == 64);

void Select(uint16_t item) { Hardware::Out<uint16_t>(kSelectorPort, item); }

void ReadOn(MutableByteSpan into) {
  const efi::HardwareAccess& hardware = Hardware::Native();
  for (uint8_t& byte : into) byte = static_cast<uint8_t>(hardware.Read(efi::AddressSpace::Io, kDataPort, 1));
}

template <PlainData T>
T ReadOn() {
  T value;
  ReadOn(MutableBytesOf(value));
  return value;
}

}  // namespace

Result<Buffer> ReadLaunchFile(std::string_view name) {
  Select(kSignatureItem);
  if (AsciiTextOf(BytesOf(ReadOn<uint32_t>())) != "QEMU") return Status::Unsupported;

  Select(kDirectoryItem);
  for (uint32_t left = __builtin_bswap32(ReadOn<uint32_t>()); left > 0; --left) {
    const auto entry = ReadOn<DirectoryEntry>();
    if (AsciiTextOf(entry.name) != name) continue;
    Buffer contents = TRY(Buffer::Allocate(__builtin_bswap32(entry.size)));
    Select(__builtin_bswap16(entry.item));
    ReadOn(contents);
    return contents;
  }
  return Status::NotFound;
}

}  // namespace board
