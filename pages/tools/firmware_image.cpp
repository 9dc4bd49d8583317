#include "pages/tools/firmware_image.h"

#include <algorithm>

#include <lzma.h>

#include "uefi/byte_reader.h"
#include "uefi/capsule.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/scope.h"

namespace pages {
namespace {

using efi::SectionType;

constexpr size_t kVolumeAlignment = 4096;
constexpr size_t kFileAlignment = 8;
constexpr size_t kSectionAlignment = 4;

// Far beyond any real image, and within what the stack and the memory hold.
constexpr int kDeepestNesting = 8;
constexpr size_t kMostExpandedBytes = 64 << 20;
constexpr size_t kMostDecoderMemory = 65 << 20;

#pragma pack(push, 1)
struct VolumeHeader {
  static constexpr uint32_t kSignature = 0x4856465F;  // "_FVH"

  uint8_t zeros[16];
  Guid fileSystem;
  uint64_t length;
  uint32_t signature;
  uint32_t attributes;
  uint16_t headerLength;
};

enum class FileType : uint8_t { Raw = 0x01, VolumeImage = 0x0B, Pad = 0xF0 };

struct FileHeader {
  static constexpr uint8_t kLarge = 0x01;  // A 64-bit size follows the header.
  static constexpr uint8_t kErased = 0xFF;

  Guid name;
  uint16_t checksums;
  FileType type;
  uint8_t attributes;
  uint32_t size : 24;
  uint32_t state : 8;
};
static_assert(sizeof(FileHeader) == 24);

struct SectionHeader {
  static constexpr uint32_t kExtendedSize = 0xFFFFFF;  // A 32-bit size follows the header.

  uint32_t size : 24;
  uint32_t type : 8;
};

enum class Compression : uint8_t { None, Standard };  // Anything else is LZMA.

struct CompressionHeader {
  uint32_t expandedSize;
  Compression method;
};

struct LzmaHeader {
  uint8_t properties[5];
  uint64_t expandedSize;
};
#pragma pack(pop)

struct FirmwareVolume {
  ByteSpan bytes;
  size_t headerLength;
};

// A file or a section.
template <typename Header>
struct Entry {
  Header header;
  ByteSpan whole;
  ByteSpan body;
};

constexpr size_t AlignUp(size_t offset, size_t alignment) { return (offset + alignment - 1) / alignment * alignment; }

Result<FirmwareVolume> ParseVolume(ByteSpan bytes) {
  const auto header = TRY(ByteReader(bytes).Read<VolumeHeader>());
  if (header.signature != VolumeHeader::kSignature) return Status::NotFound;
  if (header.headerLength < sizeof(header) || header.headerLength > header.length) return Status::VolumeCorrupted;
  return FirmwareVolume{TRY(Slice(bytes, 0, header.length)), header.headerLength};
}

// `in` stands behind the header of an entry that starts with `bytes`.
template <typename Header>
Result<Entry<Header>> CutEntry(const Header& header, uint64_t size, ByteSpan bytes, const ByteReader& in) {
  if (size < in.Position()) return Status::VolumeCorrupted;
  const ByteSpan whole = TRY(Slice(bytes, 0, size));
  return Entry<Header>{header, whole, whole.subspan(in.Position())};
}

Result<Entry<FileHeader>> ParseFile(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto header = TRY(in.Read<FileHeader>());
  if (header.state == FileHeader::kErased) return Status::NotFound;
  const uint64_t size = header.attributes & FileHeader::kLarge ? TRY(in.U64()) : uint64_t{header.size};
  return CutEntry(header, size, bytes, in);
}

Result<Entry<SectionHeader>> ParseSection(ByteSpan bytes) {
  ByteReader in(bytes);
  const auto header = TRY(in.Read<SectionHeader>());
  const uint32_t size = header.size == SectionHeader::kExtendedSize ? TRY(in.U32()) : uint32_t{header.size};
  return CutEntry(header, size, bytes, in);
}

// `expanded` has the size that the stream announces.
Status DecodeLzma(ByteSpan compressed, MutableByteSpan expanded) {
  lzma_stream stream{};
  const ScopeExit end([&] { lzma_end(&stream); });
  if (lzma_alone_decoder(&stream, kMostDecoderMemory) != LZMA_OK) return Status::OutOfResources;
  stream.next_in = compressed.data();
  stream.avail_in = compressed.size();
  stream.next_out = expanded.data();
  stream.avail_out = expanded.size();
  const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
  return result == LZMA_STREAM_END && stream.avail_out == 0 ? Status::Success : Status::VolumeCorrupted;
}

// Whatever is damaged or beyond the limits is passed over, so a search ends in the driver or in a failure.
class DriverSearch {
 public:
  DriverSearch(const Guid& file, const SectionOpeners& openers) : file_(file), openers_(openers) {}

  Result<Buffer> InImage(ByteSpan image) {
    for (size_t offset = 0; offset < image.size();) {
      const auto volume = ParseVolume(image.subspan(offset));
      if (volume) {
        if (auto driver = InVolume(*volume)) return driver;
      }
      offset += volume ? volume->bytes.size() : kVolumeAlignment;
    }
    return Status::NotFound;
  }

 private:
  Result<Buffer> InVolume(const FirmwareVolume& volume) {
    for (size_t offset = volume.headerLength; (offset = AlignUp(offset, kFileAlignment)) < volume.bytes.size();) {
      const auto file = TRY(ParseFile(volume.bytes.subspan(offset)));
      const FileType type = file.header.type;
      if (file.header.name == file_ && type != FileType::Raw && type != FileType::Pad) {
        return InSections(file.body, SectionType::Pe32);
      }
      if (type == FileType::VolumeImage) {
        if (auto driver = InSections(file.body, SectionType::FirmwareVolumeImage)) return driver;
      }
      offset += file.whole.size();
    }
    return Status::NotFound;
  }

  Result<Buffer> InSections(ByteSpan sections, SectionType wanted) {
    if (depth_ == kDeepestNesting) return Status::NotFound;
    const ScopedValue deeper(depth_, depth_ + 1);
    for (size_t offset = 0; (offset = AlignUp(offset, kSectionAlignment)) < sections.size();) {
      const auto section = TRY(ParseSection(sections.subspan(offset)));
      if (auto driver = InSection(section, wanted)) return driver;
      offset += section.whole.size();
    }
    return Status::NotFound;
  }

  Result<Buffer> InSection(const Entry<SectionHeader>& section, SectionType wanted) {
    const auto type = static_cast<SectionType>(section.header.type);
    if (type == wanted) return type == SectionType::Pe32 ? Buffer::Copy(section.body) : InImage(section.body);
    ByteReader in(section.body);
    if (type == SectionType::GuidDefined && openers_.guided) {
      return InExpanded(openers_.guided(TRY(in.Read<Guid>()), section.whole, budget_), wanted);
    }
    if (type != SectionType::Compression) return Status::NotFound;

    const Compression method = TRY(in.Read<CompressionHeader>()).method;
    if (method == Compression::None) return InSections(in.Rest(), wanted);
    if (method != Compression::Standard) return InLzma(in.Rest(), wanted);
    return openers_.standard ? InExpanded(openers_.standard(in.Rest(), budget_), wanted) : Status::Unsupported;
  }

  Result<Buffer> InExpanded(const Result<Buffer>& sections, SectionType wanted) {
    if (!sections) return sections.status();
    TRY(Spend(sections->size()));
    return InSections(*sections, wanted);
  }

  // A stream is paid for before it is decoded, or many that fail late could take for ever.
  Result<Buffer> InLzma(ByteSpan compressed, SectionType wanted) {
    const uint64_t size = TRY(ByteReader(compressed).Read<LzmaHeader>()).expandedSize;
    TRY(Spend(size));
    Buffer sections = TRY(Buffer::Allocate(size));
    TRY(DecodeLzma(compressed, sections));
    return InSections(sections, wanted);
  }

  Status Spend(uint64_t size) {
    if (size > budget_) return Status::OutOfResources;
    budget_ -= size;
    return Status::Success;
  }

  Guid file_;
  const SectionOpeners& openers_;
  int depth_ = 0;
  size_t budget_ = kMostExpandedBytes;
};

}  // namespace

Result<ByteSpan> UnwrapFirmwareImage(ByteSpan file) {
  const auto header = ByteReader(file).Read<efi::FirmwareCapsuleHeader>();
  const bool wrapped =
      header && header->capsule.guid == efi::FirmwareCapsuleHeader::kGuid && header->capsule.capsuleSize == file.size();
  ByteReader in(file);
  if (wrapped) TRY(in.Skip(header->imageOffset));
  return in.Rest();
}

Result<ByteSpan> FindFirmwareCapsule(ByteSpan handedOver, const Guid& wrapper) {
  ByteReader in(handedOver);
  if (const auto outer = TRY(in.Peek<efi::CapsuleHeader>()); outer.guid == wrapper) TRY(in.Skip(outer.headerSize));
  const auto header = TRY(in.Peek<efi::CapsuleHeader>());
  if (header.guid != efi::FirmwareCapsuleHeader::kGuid) return Status::NotFound;
  return in.Bytes(header.capsuleSize);
}

bool HoldsFirmwareVolume(ByteSpan image) {
  for (size_t offset = 0; offset < image.size(); offset += kVolumeAlignment) {
    if (ParseVolume(image.subspan(offset))) return true;
  }
  return false;
}

Result<Buffer> FindDriverInImage(ByteSpan image, const Guid& file, const SectionOpeners& openers) {
  return DriverSearch(file, openers).InImage(image);
}

}  // namespace pages
