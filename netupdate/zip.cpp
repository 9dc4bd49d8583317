#include "netupdate/zip.h"

#include <algorithm>

#include <zlib.h>

#include "netupdate/plain_text.h"
#include "uefi/byte_reader.h"
#include "uefi/scope.h"
#include "uefi/text.h"

namespace netupdate {
namespace {

constexpr uint16_t kMethodStored = 0;
constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr std::string_view kFolderSeparators = "/\\";

struct LocalHeader {
  uint32_t signature;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint32_t modified;
  uint32_t crc32;
  uint32_t compressedSize;
  uint32_t size;
  uint16_t nameLength;
  uint16_t extraLength;
} __attribute__((packed));
static_assert(sizeof(LocalHeader) == 30);

// The name becomes a file on the user's drives, so it must not lead out of their root.
Result<std::u16string> LeafName(std::string_view path) {
  if (const size_t separator = path.find_last_of("/\\:"); separator != path.npos) path.remove_prefix(separator + 1);
  if (path.find_first_not_of(". ") == path.npos || path.size() > kLongestMemberName) return Status::InvalidParameter;
  if (std::any_of(path.begin(), path.end(), [](uint8_t c) { return c < ' '; })) return Status::InvalidParameter;
  return Widen(path);
}

struct Entry {
  LocalHeader header;
  std::string_view name;
  ByteSpan data;

  bool IsFolder() const { return !name.empty() && kFolderSeparators.find(name.back()) != name.npos; }
};

Result<Entry> ReadEntry(ByteReader& in) {
  Entry entry{.header = TRY(in.Read<LocalHeader>())};
  entry.name = AsText(TRY(in.Bytes(entry.header.nameLength)));
  TRY(in.Skip(entry.header.extraLength));
  entry.data = TRY(in.Bytes(entry.header.compressedSize));
  return entry;
}

// `zip -r` writes the folders first, each as an entry without data.
Result<Entry> FirstFile(ByteSpan archive) {
  ByteReader in(archive);
  Entry entry = TRY(ReadEntry(in));
  while (entry.IsFolder()) {
    entry = TRY(ReadEntry(in));
    if (entry.header.signature != kLocalHeaderSignature) return Status::InvalidParameter;
  }
  return entry;
}

// Fills every byte of what it returns.
Result<PoolBuffer> Inflate(ByteSpan compressed, uint32_t size) {
  PoolBuffer contents = TRY(PoolBuffer::Allocate(size));
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Status::OutOfResources;
  const ScopeExit end([&] { inflateEnd(&stream); });
  stream.next_in = const_cast<uint8_t*>(compressed.data());
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = contents.data();
  stream.avail_out = size;
  if (inflate(&stream, Z_FINISH) != Z_STREAM_END || stream.avail_out != 0) return Status::CrcError;
  return contents;
}

}  // namespace

bool IsFirmwareImageName(std::u16string_view name) {
  return name.size() > kImageExtension.size() &&
         EqualsIgnoringCase(name.substr(name.size() - kImageExtension.size()), kImageExtension);
}

Result<ZipMember> UnzipFirstMember(ByteSpan archive, uint64_t sizeLimit) {
  const auto [header, path, data] = TRY(FirstFile(archive));
  std::u16string name = TRY(LeafName(path));
  // An archive that was written as a stream has zeros here, and its sizes behind the data.
  if (header.size == 0) return Status::InvalidParameter;
  if (header.size > sizeLimit) return Status::BadBufferSize;
  if (header.method == kMethodStored && data.size() != header.size) return Status::InvalidParameter;

  PoolBuffer contents = TRY(header.method == kMethodStored ? PoolBuffer::Copy(data) : Inflate(data, header.size));
  if (crc32_z(0, contents.data(), contents.size()) != header.crc32) return Status::CrcError;
  return ZipMember{std::move(name), std::move(contents)};
}

}  // namespace netupdate
