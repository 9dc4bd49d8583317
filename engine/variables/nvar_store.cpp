#include "engine/variables/nvar_store.h"

#include <numeric>

#include "uefi/byte_reader.h"
#include "uefi/text.h"

namespace engine {
namespace {

struct NvarRecord {
  NvarHeader header;
  Guid vendor{};
  std::u16string name;
  ByteSpan data;

  bool Has(uint8_t attribute) const { return (header.attributes & attribute) != 0; }
  bool StartsVariable() const { return Has(NvarHeader::kInUse) && !Has(NvarHeader::kDataOnly); }
};

// A header that can at least be stepped over.
Result<NvarHeader> ReadHeader(ByteSpan image, size_t offset) {
  const auto header = TRY(ByteReader(TRY(Slice(image, offset, sizeof(NvarHeader)))).Read<NvarHeader>());
  if (header.size == NvarHeader::kErasedSize || header.size <= sizeof header) return Status::NotFound;
  TRY(Slice(image, offset, header.size));
  return header;
}

// The link to the next version is written later than the record, and so is left out of the sum.
bool ChecksumHolds(const NvarHeader& header, ByteSpan body) {
  const unsigned headerSum = (header.size & 0xFF) + (header.size >> 8) + header.attributes;
  return static_cast<uint8_t>(std::accumulate(body.begin(), body.end(), headerSum)) == 0;
}

Result<ByteSpan> StripExtendedHeader(const NvarHeader& header, ByteSpan body) {
  if (!(header.attributes & NvarHeader::kExtendedHeader)) return body;
  if (body.size() < sizeof(uint16_t)) return Status::VolumeCorrupted;
  const size_t size = TRY(ByteReader(body.last(sizeof(uint16_t))).U16());
  if (size <= sizeof(uint16_t) || size > body.size()) return Status::VolumeCorrupted;

  const bool summed = (header.attributes & NvarHeader::kInUse) && (body.last(size).front() & NvarHeader::kHasChecksum);
  if (summed && !ChecksumHolds(header, body)) return Status::CrcError;
  return body.first(body.size() - size);
}

// The table grows downwards from the end of the image.
Result<Guid> ReadTableGuid(ByteSpan image, size_t index) {
  const size_t distance = (index + 1) * sizeof(Guid);
  if (distance > image.size()) return Status::VolumeCorrupted;
  return ByteReader(image.last(distance)).Read<Guid>();
}

Result<NvarRecord> ReadRecord(ByteSpan image, size_t offset) {
  const NvarHeader header = TRY(ReadHeader(image, offset));
  if (header.signature != NvarHeader::kSignature || header.attributes == NvarHeader::kErased) return Status::NotFound;
  if (header.next != NvarHeader::kNoNext && (header.next < header.size || offset + header.next > image.size())) {
    return Status::VolumeCorrupted;
  }

  NvarRecord record;
  record.header = header;
  ByteReader in(TRY(StripExtendedHeader(header, image.subspan(offset, header.size).subspan(sizeof header))));
  if (!record.Has(NvarHeader::kDataOnly)) {
    record.vendor = TRY(record.Has(NvarHeader::kOwnGuid) ? in.Read<Guid>() : ReadTableGuid(image, TRY(in.U8())));
    record.name = record.Has(NvarHeader::kAsciiName) ? Widen(TRY(in.AsciiString())) : TRY(in.WideString());
  }
  record.data = in.Rest();
  return record;
}

ByteSpan NewestData(ByteSpan image, size_t offset, NvarRecord record) {
  while (record.header.next != NvarHeader::kNoNext) {
    offset += record.header.next;
    Result<NvarRecord> newer = ReadRecord(image, offset);
    if (!newer) break;
    record = *std::move(newer);
  }
  return record.data;
}

}  // namespace

std::optional<ByteSpan> GetNvarVariable(ByteSpan image, std::u16string_view name, const Guid& vendor) {
  for (size_t offset = 0; const Result<NvarHeader> header = ReadHeader(image, offset); offset += header->size) {
    const Result<NvarRecord> record = ReadRecord(image, offset);
    if (record && record->StartsVariable() && record->name == name && record->vendor == vendor) {
      return NewestData(image, offset, *record);
    }
  }
  return std::nullopt;
}

}  // namespace engine
