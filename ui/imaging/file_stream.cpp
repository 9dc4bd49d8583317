#include "ui/imaging/file_stream.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "resources/embedded_font.h"
#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/text.h"

namespace ui {
namespace {

constexpr std::string_view kVolumeScheme = "file://";
constexpr std::string_view kVolumePrefix = "fs";
constexpr char kVolumeEnd = ':';
constexpr std::string_view kVolumeSuffix = ":\\";
// A label's blank, in a path.
constexpr char kBlankInName = '_';
constexpr char16_t kLowByte = 0xff;
constexpr size_t kLongestPath = 255;
// Those that a one-digit number can name.
constexpr size_t kSearchedVolumes = 10;

bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
  if (!EqualsIgnoringCase(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

Result<FileStream> OpenOnVolume(efi::Handle volume, std::string_view path) {
  File file = TRY(TRY(File::OpenVolume(volume)).Open(u"\\" + Widen(path)));
  const FileDetails details = TRY(file.Details());
  if (details.IsDirectory()) return Status::NotFound;
  return FileStream(std::move(file), details.size);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each byte of the name against the low byte of a character of the label.
bool BeginsLabel(std::string_view name, std::u16string_view label) {
  if (name.size() > label.size()) return false;
  return std::equal(name.begin(), name.end(), label.begin(), [](char byte, char16_t character) {
    return byte == static_cast<char>(character & kLowByte) || (byte == kBlankInName && character == u' ');
  });
}

bool IsLabelOf(std::string_view name, efi::Handle volume) {
  const Result<File> root = File::OpenVolume(volume);
  const Result<VolumeDetails> details = root ? root->Volume() : Result<VolumeDetails>(Status::NotFound);
  return details && BeginsLabel(name, details->label);
}

// The digits at the start; a number too large for the list names no volume.
std::optional<size_t> VolumeNumberIn(std::string_view name, size_t count) {
  std::optional<size_t> number;
  for (; !name.empty() && IsDigit(name.front()); name.remove_prefix(1)) {
    number = number.value_or(0) * 10 + (name.front() - '0');
    if (*number >= count) return std::nullopt;
  }
  return number;
}

Result<FileStream> OpenOnNamedVolume(const std::vector<efi::Handle>& volumes, std::string_view path) {
  std::string_view rest = path;
  if (!ConsumePrefix(rest, kVolumePrefix) || rest.empty() || !IsDigit(rest.front())) return Status::NotFound;
  const std::string_view name = path.substr(0, path.find(kVolumeEnd));
  std::string_view file = path.substr(name.size());
  if (!ConsumePrefix(file, kVolumeSuffix) || file.empty()) return Status::NotFound;

  const auto labelled =
      std::find_if(volumes.begin(), volumes.end(), [&](efi::Handle volume) { return IsLabelOf(name, volume); });
  if (labelled != volumes.end()) return OpenOnVolume(*labelled, file);
  const std::optional<size_t> number = VolumeNumberIn(rest, volumes.size());
  if (!number) return Status::NotFound;
  return OpenOnVolume(volumes[*number], file);
}

Result<FileStream> SearchVolumes(std::string_view path) {
  std::vector<efi::Handle> volumes = HandlesWith(efi::SimpleFileSystem::kGuid);
  const auto* image = ProtocolOn<efi::LoadedImage>(ImageHandle());
  const efi::Handle own = image ? image->deviceHandle : nullptr;

  if (engine::Contains(volumes, own)) {
    if (Result<FileStream> stream = OpenOnVolume(own, path)) return stream;
  }
  if (Result<FileStream> stream = OpenOnNamedVolume(volumes, path)) return stream;
  volumes.resize(std::min(volumes.size(), kSearchedVolumes));
  std::erase(volumes, own);
  for (const efi::Handle volume : volumes) {
    if (Result<FileStream> stream = OpenOnVolume(volume, path)) return stream;
  }
  return Status::NotFound;
}

}  // namespace

Result<size_t> FileStream::Read(MutableByteSpan into) {
  const size_t count = file_ ? TRY(file_->Read(into)) : CopyBytes(into, embedded_.subspan(position_));
  position_ += count;
  return count;
}

Status FileStream::Seek(uint64_t offset, SeekOrigin origin) {
  if (origin == SeekOrigin::End && offset != 0) return Status::Unsupported;
  const uint64_t base = origin == SeekOrigin::Start ? 0 : origin == SeekOrigin::Current ? position_ : size_;
  if (offset > size_ - base) return file_ ? Status::NotFound : Status::InvalidParameter;
  const uint64_t position = base + offset;
  if (file_) TRY(file_->Seek(position));
  position_ = position;
  return Status::Success;
}

Result<FileStream> OpenFileStream(std::string_view path) {
  if (path.size() > kLongestPath) return Status::InvalidParameter;
  if (ConsumePrefix(path, kVolumeScheme)) return SearchVolumes(path);
  if (path == kEmbeddedFontName) return FileStream(EmbeddedFont());
  return Status::NotFound;
}

Result<Buffer> ReadWholeFile(std::string_view path) {
  FileStream stream = TRY(OpenFileStream(path));
  Buffer contents = TRY(Buffer::Allocate(stream.GetSize()));
  if (TRY(stream.Read(contents.span())) != contents.size()) return Status::EndOfFile;
  return contents;
}

}  // namespace ui
