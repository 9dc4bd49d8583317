#include "board/flash/flash_chip.h"

#include <algorithm>

#include "uefi/platform/hardware.h"
#include "uefi/scope.h"
#include "uefi/services.h"

namespace board {
namespace {

constexpr efi::PhysicalAddress kEnd = uint64_t{1} << 32;

enum class Command : uint8_t {
  EraseBlock = 0x20,
  ClearStatus = 0x50,
  Query = 0x98,
  Confirm = 0xD0,
  WriteToBuffer = 0xE8,
  ReadArray = 0xFF,
};

constexpr uint8_t kStatusReady = 0x80;
constexpr uint8_t kStatusErrors = 0x3A;  // Erase, program, supply voltage, block locked.
constexpr uint8_t kErased = 0xFF;

// Places in the answer to a query.
constexpr size_t kQuerySignature = 0x10;
constexpr size_t kQueryBufferSizeLog2 = 0x2A;
constexpr size_t kQueryLastBlock = 0x2D;
constexpr size_t kQueryBlockSize = 0x2F;
constexpr size_t kBlockSizeUnit = 256;
constexpr uint8_t kLargestBufferLog2 = 8;  // The count is sent as one byte.

constexpr Microseconds kPollInterval = 100us;
constexpr Microseconds kLongestOperation = 5s;

// The chip has no replacement, and every byte of an image passes through here.
uint8_t ReadByte(efi::PhysicalAddress address) {
  return static_cast<uint8_t>(Hardware::Native().Read(efi::AddressSpace::Memory, address, 1));
}

void WriteByte(efi::PhysicalAddress address, uint8_t value) {
  Hardware::Native().Write(efi::AddressSpace::Memory, address, 1, value);
}

void Send(efi::PhysicalAddress address, Command command) { WriteByte(address, static_cast<uint8_t>(command)); }
size_t ReadWord(efi::PhysicalAddress address) { return ReadByte(address) | ReadByte(address + 1) << 8; }

Status AwaitReady(efi::PhysicalAddress address) {
  for (Microseconds waited{}; waited < kLongestOperation; waited += kPollInterval) {
    const uint8_t status = ReadByte(address);
    if (status & kStatusReady) return status & kStatusErrors ? Status::DeviceError : Status::Success;
    Stall(kPollInterval);
  }
  return Status::Timeout;
}

Status Program(efi::PhysicalAddress address, ByteSpan bytes) {
  Send(address, Command::WriteToBuffer);
  TRY(AwaitReady(address));
  WriteByte(address, static_cast<uint8_t>(bytes.size() - 1));
  for (size_t i = 0; i < bytes.size(); ++i) WriteByte(address + i, bytes[i]);
  Send(address, Command::Confirm);
  return AwaitReady(address);
}

bool Holds(efi::PhysicalAddress address, ByteSpan contents) {
  return SameBytes(ByteSpanAt(reinterpret_cast<const void*>(address), contents.size()), contents);
}

}  // namespace

Result<FlashChip> FlashChip::Probe() {
  constexpr efi::PhysicalAddress kLastPage = kEnd - efi::kPageSize;
  Send(kLastPage, Command::Query);
  const ScopeExit readArray([] { Send(kLastPage, Command::ReadArray); });
  efi::PhysicalAddress address = kLastPage + kQuerySignature;
  for (const uint8_t letter : {'Q', 'R', 'Y'}) {
    if (ReadByte(address++) != letter) return Status::NotFound;
  }
  const size_t bufferSize = size_t{1} << std::min(ReadByte(kLastPage + kQueryBufferSizeLog2), kLargestBufferLog2);
  return FlashChip(ReadWord(kLastPage + kQueryBlockSize) * kBlockSizeUnit, ReadWord(kLastPage + kQueryLastBlock) + 1,
                   bufferSize);
}

Status FlashChip::RewriteBlock(size_t index, ByteSpan contents) const {
  if (index >= blockCount_ || contents.size() != blockSize_) return Status::InvalidParameter;
  const efi::PhysicalAddress block = kEnd - Size() + index * blockSize_;
  if (Holds(block, contents)) return Status::Success;
  TRY(EraseAndProgram(block, contents));
  return Holds(block, contents) ? Status::Success : Status::CrcError;
}

Status FlashChip::EraseAndProgram(efi::PhysicalAddress block, ByteSpan contents) const {
  const ScopeExit readArray([block] { Send(block, Command::ReadArray); });
  Send(block, Command::ClearStatus);
  Send(block, Command::EraseBlock);
  Send(block, Command::Confirm);
  TRY(AwaitReady(block));
  for (size_t offset = 0; offset < contents.size(); offset += bufferSize_) {
    const ByteSpan piece = contents.subspan(offset, bufferSize_);
    const bool blank = std::all_of(piece.begin(), piece.end(), [](uint8_t byte) { return byte == kErased; });
    if (!blank) TRY(Program(block + offset, piece));
  }
  return Status::Success;
}

}  // namespace board
