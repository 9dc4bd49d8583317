#include "pages/tools/volumes.h"

#include <algorithm>

#include "engine/base/format.h"
#include "uefi/device_path.h"
#include "uefi/log.h"
#include "uefi/protocol.h"

namespace pages {
namespace {

constexpr size_t kLongestPath = 349;

// An optical drive does not count, even on the USB.
bool IsOnUsb(const DevicePath& path) {
  bool usb = false;
  for (const DevicePathNode& node : path.Nodes()) {
    if (node.kind == efi::CdRomNode::kKind) return false;
    if (node.kind == efi::UsbNode::kKind) {
      usb = true;
    } else if (node.kind.type == efi::DevicePathType::Messaging) {
      break;
    }
  }
  return usb;
}

Result<uint64_t> SizeInMegabytes(efi::Handle handle) {
  const File root = TRY(File::OpenVolume(handle));
  return TRY(root.Volume()).size >> 20;
}

}  // namespace

std::u16string Volume::Name() const { return engine::FormatWideString(u"fs%d:\\", index); }

std::u16string Volume::NameWithSize() const {
  return megabytes ? engine::FormatWideString(u"%s [%d MB]", Name(), *megabytes) : Name();
}

std::vector<Volume> EnumerateFileSystems() {
  std::vector<Volume> volumes;
  for (efi::Handle handle : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    Volume volume{handle, volumes.size(), IsOnUsb(DevicePath::Of(handle).ValueOr({})), std::nullopt};
    if (const auto size = SizeInMegabytes(handle)) volume.megabytes = *size;
    volumes.push_back(volume);
  }
  return volumes;
}

std::vector<Volume> FindUsbFileSystems() {
  std::vector<Volume> volumes = EnumerateFileSystems();
  std::erase_if(volumes, [](const Volume& volume) { return !volume.usb; });
  return volumes;
}

std::u16string Folder::Path() const { return volume_.Name() + directory_; }

void Folder::Enter(std::u16string_view name) {
  if (name != u"..") {
    if (Path().size() + name.size() < kLongestPath) directory_.append(name).push_back(u'\\');
  } else if (!directory_.empty()) {
    directory_.pop_back();
    directory_.erase(directory_.rfind(u'\\') + 1);
  }
}

Result<File> Folder::Open(std::u16string_view name, File::Mode mode) const {
  if (Path().size() + name.size() > kLongestPath) return Status::InvalidParameter;
  const File root = TRY(File::OpenVolume(volume_.handle));
  return root.Open((u"\\" + directory_).append(name), mode);
}

std::vector<FileDetails> Folder::ListDirectoryEntries(std::span<const std::u16string_view> filters) const {
  auto directory = Open(u"");
  if (!directory) return {};
  std::vector<FileDetails> entries = directory->List().ValueOr({});
  std::erase_if(entries, [&](const FileDetails& entry) {
    if (entry.IsDirectory()) return entry.name == u".";
    return std::none_of(filters.begin(), filters.end(),
                        [&](std::u16string_view filter) { return entry.name.find(filter) != filter.npos; });
  });
  return entries;
}

WriteOutcome Folder::ReplaceFile(std::u16string_view name, ByteSpan contents) const {
  const auto refused = [&](WriteOutcome outcome, Status cause) {
    Log("{} not written: {}", Path() + std::u16string(name), cause);
    return outcome;
  };
  if (auto earlier = Open(name, File::Mode::ReadWrite)) {
    if (earlier->Details().ValueOr({}).IsDirectory()) return refused(WriteOutcome::CannotWrite, Status::AccessDenied);
    if (const Status deleted = std::move(*earlier).Delete(); Failed(deleted)) {
      return refused(WriteOutcome::CannotWrite, deleted);
    }
  }
  auto file = Open(name, File::Mode::Create);
  if (!file) {
    return refused(file.status() == Status::VolumeFull ? WriteOutcome::CannotWrite : WriteOutcome::CannotCreate,
                   file.status());
  }
  Status written = file->Write(contents);
  if (Succeeded(written)) written = file->Flush();
  if (Succeeded(written)) return WriteOutcome::Written;
  // A file that nothing can read is worse than none.
  std::move(*file).Delete();
  return refused(WriteOutcome::CannotWrite, written);
}

}  // namespace pages
