#include "engine/strings/string_package.h"

#include "engine/strings/hii_strings.h"
#include "uefi/byte_reader.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

using efi::StringBlock;

// Ids count from one. The last one means "no string", and nothing is stored under it.
constexpr uint32_t kFirstStringId = 1;
constexpr uint32_t kEndOfStringIds = kNoString;

// The size of an extended block counts its kind, its second kind and the size field itself.
template <typename Size>
Status SkipExtendedBlock(ByteReader& in) {
  constexpr size_t kHeaderSize = 2 * sizeof(uint8_t) + sizeof(Size);
  TRY(in.U8());
  const Size size = TRY(in.Read<Size>());
  if (size < kHeaderSize) return Status::InvalidParameter;
  return in.Skip(size - kHeaderSize);
}

// Notes where each string starts; `in` reads the package within the whole list.
class BlockReader {
 public:
  BlockReader(ByteReader in, size_t packageStart, std::vector<uint32_t>& offsets)
      : in_(in), packageStart_(packageStart), offsets_(offsets) {}

  Status ReadAll() {
    for (;;) {
      const StringBlock block = TRY(in_.Read<StringBlock>());
      if (block == StringBlock::End) return Status::Success;
      TRY(Read(block));
    }
  }

 private:
  Status Read(StringBlock block) {
    switch (block) {
      case StringBlock::Ucs2WithFont:
        TRY(in_.U8());
        [[fallthrough]];
      case StringBlock::Ucs2:
        return KeepWideString();
      case StringBlock::Ucs2RunWithFont:
        TRY(in_.U8());
        [[fallthrough]];
      case StringBlock::Ucs2Run:
        for (uint16_t count = TRY(in_.U16()); count > 0; --count) TRY(KeepWideString());
        return Status::Success;
      case StringBlock::ScsuWithFont:
        TRY(in_.U8());
        [[fallthrough]];
      case StringBlock::Scsu:
        TRY(in_.AsciiString());
        return Pass(1);
      case StringBlock::ScsuRunWithFont:
        TRY(in_.U8());
        [[fallthrough]];
      case StringBlock::ScsuRun:
        for (uint16_t count = TRY(in_.U16()); count > 0; --count) {
          TRY(in_.AsciiString());
          TRY(Pass(1));
        }
        return Status::Success;
      case StringBlock::Duplicate:
        return Duplicate(TRY(in_.U16()));
      case StringBlock::Skip2:
        return Pass(TRY(in_.U16()));
      case StringBlock::Skip1:
        return Pass(TRY(in_.U8()));
      case StringBlock::Extended1:
        return SkipExtendedBlock<uint8_t>(in_);
      case StringBlock::Extended2:
        return SkipExtendedBlock<uint16_t>(in_);
      case StringBlock::Extended4:
        return SkipExtendedBlock<uint32_t>(in_);
      default:
        return Status::Unsupported;
    }
  }

  // Finds the end of the text without making it: a package has hundreds of them.
  Status KeepWideString() {
    const size_t start = packageStart_ + in_.Position();
    TRY(in_.SkipWideString());
    return Keep(start);
  }

  // The first package of the language has the string, as for the database.
  Status Keep(size_t offset) {
    if (next_ >= kEndOfStringIds) return Status::InvalidParameter;
    if (offsets_.size() <= next_) offsets_.resize(next_ + 1);
    if (offsets_[next_] == 0) offsets_[next_] = static_cast<uint32_t>(offset);
    ++next_;
    return Status::Success;
  }

  Status Duplicate(efi::StringId of) {
    if (of < offsets_.size() && offsets_[of] != 0) return Keep(offsets_[of]);
    return Pass(1);
  }

  Status Pass(uint32_t count) {
    next_ += count;
    return next_ > kEndOfStringIds ? Status::InvalidParameter : Status::Success;
  }

  ByteReader in_;
  size_t packageStart_;
  std::vector<uint32_t>& offsets_;
  uint32_t next_ = kFirstStringId;
};

void ReadStringPackage(ByteSpan package, size_t start, std::string_view language, std::vector<uint32_t>& offsets) {
  ByteReader in(package);
  const auto header = in.Read<efi::StringPackageHeader>();
  const auto tag = in.AsciiString();
  if (!header || !tag || *tag != language || Failed(in.Seek(header->blocksOffset))) return;
  BlockReader(in, start, offsets).ReadAll();
}

std::vector<uint32_t> OffsetsOfStrings(ByteSpan list, std::string_view language) {
  std::vector<uint32_t> offsets;
  ByteReader in(list);
  if (Failed(in.Skip(sizeof(efi::PackageListHeader)))) return {};
  while (!in.AtEnd()) {
    const size_t start = in.Position();
    const auto header = in.Peek<efi::PackageHeader>();
    if (!header || header->type == efi::PackageType::End || header->length < sizeof(*header)) break;
    const auto package = in.Bytes(header->length);
    if (!package) break;
    if (header->type == efi::PackageType::Strings) ReadStringPackage(*package, start, language, offsets);
  }
  return offsets;
}

}  // namespace

Result<Buffer> ExportPackageList(efi::HiiHandle handle) {
  auto* database = Locate<efi::HiiDatabase>();
  if (!database || !handle) return Status::NotFound;

  size_t size = 0;
  const Status probe = database->ExportPackageLists(database, handle, &size, nullptr);
  if (probe != Status::BufferTooSmall) return probe;
  Buffer list = TRY(Buffer::AllocateUnwritten(size));
  TRY(database->ExportPackageLists(database, handle, &size, list.data()));
  list.Truncate(size);
  return list;
}

std::optional<std::u16string> StringTable::Find(efi::StringId id) const {
  if (const auto put = put_.find(id); put != put_.end()) return put->second;
  if (id >= offsets_.size() || offsets_[id] == 0) return std::nullopt;
  return ByteReader(Bytes().subspan(offsets_[id])).WideString().ValueOr({});
}

StringTable ReadPackageStrings(Buffer list, std::string_view language) {
  std::vector<uint32_t> offsets = OffsetsOfStrings(list.span(), language);
  return {std::move(list), std::move(offsets)};
}

StringTable ReadPackageStringsInPlace(ByteSpan list, std::string_view language) {
  return {list, OffsetsOfStrings(list, language)};
}

}  // namespace engine
