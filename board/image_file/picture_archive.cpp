#include "board/image_file/picture_archive.h"

#include "uefi/byte_reader.h"

namespace board {

Result<ByteSpan> FindPicture(ByteSpan archive, uint16_t id) {
  ByteReader in(archive);
  const auto header = TRY(in.Read<PictureArchiveHeader>());
  if (header.signature != PictureArchiveHeader::kSignature) return Status::Unsupported;
  for (uint32_t i = 0; i < header.count; ++i) {
    const auto entry = TRY(in.Read<PictureArchiveEntry>());
    if (entry.id == id) return Slice(archive, entry.offset, entry.size);
  }
  return Status::NotFound;
}

}  // namespace board
