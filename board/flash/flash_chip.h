// The chip that holds the firmware's code: a byte-wide CFI flash with command set 1, which ends at 4 GiB. The
// variables are in a chip of their own, which nothing here can reach.
#pragma once

#include "uefi/bytes.h"
#include "uefi/types.h"

namespace board {

class FlashChip {
 public:
  // Asks the chip for its geometry.
  static Result<FlashChip> Probe();

  size_t BlockSize() const { return blockSize_; }
  size_t BlockCount() const { return blockCount_; }
  size_t Size() const { return blockSize_ * blockCount_; }

  // Gives the block these contents, unless it has them. CrcError when it reads back differently.
  Status RewriteBlock(size_t index, ByteSpan contents) const;

 private:
  FlashChip(size_t blockSize, size_t blockCount, size_t bufferSize)
      : blockSize_(blockSize), blockCount_(blockCount), bufferSize_(bufferSize) {}

  Status EraseAndProgram(efi::PhysicalAddress block, ByteSpan contents) const;

  size_t blockSize_;
  size_t blockCount_;
  size_t bufferSize_;  // The most that one command programs.
};

}  // namespace board
