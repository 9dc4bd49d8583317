#include "ui/imaging/file_stream.h"

#include <algorithm>

#include "resources/embedded_font.h"
#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/text.h"

namespace ui {
namespace {

constexpr std::string_view kVolumeScheme = "file://";
constexpr std::string_view kVolumePrefix = "fs";
constexpr std::string_view kVolumeSuffix = ":\\";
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

Result<FileStream> OpenOnNamedVolume(const std::vector<efi::Handle>& volumes, std::string_view path) {
  if (!ConsumePrefix(path, kVolumePrefix)) return Status::NotFound;
  std::optional<size_t> number;
  for (; !path.empty() && path.front() >= '0' && path.front() <= '9'; path.remove_prefix(1)) {
    number = number.value_or(0) * 10 + (path.front() - '0');
    if (*number >= volumes.size()) return Status::NotFound;
  }
  if (!number || !ConsumePrefix(path, kVolumeSuffix)) return Status::NotFound;
  return OpenOnVolume(volumes[*number], path);
}

Result<FileStream> SearchVolumes(std::string_view path) {
  std::vector<efi::Handle> volumes = HandlesWith(efi::SimpleFileSystem::kGuid);
  const auto* image = ProtocolOn<efi::LoadedImage>(ImageHandle());
  const efi::Handle own = image ? image->deviceHandle : nullptr;

  if (std::find(volumes.begin(), volumes.end(), own) != volumes.end()) {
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

Status FileStream::Seek(uint64_t position) {
  if (position > size_) return Status::InvalidParameter;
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
