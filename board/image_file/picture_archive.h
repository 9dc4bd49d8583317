// The format of an image file, which tools/compile_pictures.py writes: a header, an index, then the pictures.
#pragma once

#include "uefi/bytes.h"

namespace board {

struct PictureArchiveHeader {
  static constexpr uint32_t kSignature = 0x54434950;  // "PICT"

  uint32_t signature;
  uint32_t count;
};

struct PictureArchiveEntry {
  uint32_t id;
  uint32_t offset;  // From the start of the archive.
  uint32_t size;
};
static_assert(sizeof(PictureArchiveHeader) == 8 && sizeof(PictureArchiveEntry) == 12);

Result<ByteSpan> FindPicture(ByteSpan archive, uint16_t id);

}  // namespace board
