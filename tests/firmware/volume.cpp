#include "tests/firmware/volume.h"

#include <algorithm>

#include "tests/firmware/handles.h"
#include "uefi/byte_writer.h"
#include "uefi/text.h"

namespace fake {
namespace {

std::u16string ParentOf(const std::u16string& path) {
  const size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? u"" : path.substr(0, slash);
}

std::u16string LeafOf(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

std::u16string Resolve(std::u16string path, std::u16string_view name) {
  if (name.starts_with(u'\\')) path.clear();
  while (!name.empty()) {
    const std::u16string step(name.substr(0, name.find(u'\\')));
    name.remove_prefix(std::min(name.size(), step.size() + 1));
    if (step == u"..") {
      path = ParentOf(path);
    } else if (!step.empty() && step != u".") {
      path += (path.empty() ? u"" : u"\\") + step;
    }
  }
  return path;
}

}  // namespace

class Volume::OpenFile : public efi::File {
 public:
  OpenFile(Volume& volume, std::u16string path, bool writable)
      : efi::File{1,
                  Service<&OpenFile::OpenChild>::Own,
                  Service<&OpenFile::Release>::Own,
                  Service<&OpenFile::Remove>::Own,
                  Service<&OpenFile::ReadBytes>::Own,
                  Service<&OpenFile::WriteBytes>::Own,
                  Service<&OpenFile::Tell>::Own,
                  Service<&OpenFile::Seek>::Own,
                  Service<&OpenFile::Describe>::Own,
                  Service<&OpenFile::Change>::Own,
                  Service<&OpenFile::Writable>::Own},
        volume_(volume),
        path_(std::move(path)),
        writable_(writable) {
    ++volume_.openFiles_;
  }

 private:
  Node& node() { return volume_.nodes_.at(path_); }

  Status OpenChild(efi::File** opened, const char16_t* name, uint64_t mode, uint64_t attributes) {
    const std::u16string path = Resolve(node().directory ? path_ : ParentOf(path_), name);
    if (mode & efi::kFileModeWrite) TRY(volume_.writeStatus);
    if (volume_.unopenable.contains(path)) return Status::DeviceError;
    if (!volume_.Has(path)) {
      if (!(mode & efi::kFileModeCreate) || !volume_.Has(ParentOf(path))) return Status::NotFound;
      volume_.nodes_[path].directory = attributes & efi::kFileDirectory;
    }
    *opened = new OpenFile(volume_, volume_.nodes_.find(path)->first, mode & efi::kFileModeWrite);
    return Status::Success;
  }

  Status Release() {
    --volume_.openFiles_;
    delete this;
    return Status::Success;
  }

  Status Remove() {
    const bool removed = Succeeded(Writable()) && volume_.nodes_.erase(path_);
    Release();
    return removed ? Status::Success : Status::WarnDeleteFailure;
  }

  Status Writable() { return writable_ ? volume_.writeStatus : Status::AccessDenied; }

  Bytes InfoOf(const std::u16string& path, const std::u16string& name, const Node& node) const {
    efi::FileInfo info{};
    info.size = sizeof(info) + WithNul(name).size();
    const auto listed = volume_.listedSizes.find(path);
    info.fileSize = info.physicalSize = listed == volume_.listedSizes.end() ? node.contents.size() : listed->second;
    info.modificationTime = {2024, 1, 15, 9, 30, 0, 0, 0, 0, 0, 0};
    info.attribute = node.directory ? efi::kFileDirectory : efi::kFileArchive;
    return ByteWriter().Write(info).WideString(name).Take();
  }

  Status ReadEntry(size_t* size, void* buffer) {
    std::vector<Bytes> entries;
    if (!path_.empty()) entries = {InfoOf(path_, u".", node()), InfoOf(path_, u"..", node())};
    for (const auto& [path, child] : volume_.nodes_) {
      if (!path.empty() && EqualsIgnoringCase(ParentOf(path), path_))
        entries.push_back(InfoOf(path, LeafOf(path), child));
    }
    if (position_ >= entries.size()) return Answer({}, size, buffer);
    TRY(Answer(entries[position_], size, buffer));
    ++position_;
    return Status::Success;
  }

  Status ReadBytes(size_t* size, void* buffer) {
    if (node().directory) return ReadEntry(size, buffer);
    if (position_ > node().contents.size()) return Status::DeviceError;
    *size = CopyBytes({static_cast<uint8_t*>(buffer), *size}, ByteSpan(node().contents).subspan(position_));
    position_ += *size;
    return Status::Success;
  }

  Status WriteBytes(size_t* size, const void* buffer) {
    const size_t count = std::exchange(*size, 0);
    TRY(Writable());
    Bytes& contents = node().contents;
    if (position_ + count > contents.size() + volume_.FreeSpace()) return Status::VolumeFull;
    contents.resize(std::max<size_t>(contents.size(), position_ + count));
    *size = CopyBytes(MutableByteSpan(contents).subspan(position_), ByteSpanAt(buffer, count));
    position_ += count;
    return Status::Success;
  }

  Status Tell(uint64_t* position) {
    *position = position_;
    return Status::Success;
  }

  Status Seek(uint64_t position) {
    position_ = position == efi::kFileEndPosition ? node().contents.size() : position;
    return Status::Success;
  }

  Status Describe(const Guid* type, size_t* size, void* buffer) {
    if (*type == efi::FileInfo::kGuid) return Answer(InfoOf(path_, LeafOf(path_), node()), size, buffer);
    if (*type != efi::FileSystemInfo::kGuid) return Status::Unsupported;
    efi::FileSystemInfo info{};
    info.size = sizeof(info) + WithNul(volume_.label).size();
    info.readOnly = volume_.writeStatus == Status::WriteProtected;
    info.volumeSize = volume_.capacity;
    info.freeSpace = volume_.FreeSpace();
    return Answer(ByteWriter().Write(info).WideString(volume_.label).span(), size, buffer);
  }

  // Sets the size and the name.
  Status Change(const Guid* type, size_t size, const void* buffer) {
    if (*type != efi::FileInfo::kGuid) return Status::Unsupported;
    TRY(Writable());
    ByteReader in(ByteSpanAt(buffer, size));
    const auto info = TRY(in.Read<efi::FileInfo>());
    const std::u16string path = Resolve(ParentOf(path_), TRY(in.WideString()));
    if (volume_.Has(path) && !EqualsIgnoringCase(path, path_)) return Status::AccessDenied;
    node().contents.resize(info.fileSize);
    auto entry = volume_.nodes_.extract(path_);
    entry.key() = path_ = path;
    volume_.nodes_.insert(std::move(entry));
    return Status::Success;
  }

  Volume& volume_;
  std::u16string path_;
  bool writable_;
  uint64_t position_ = 0;
};

bool Volume::IgnoringCase::operator()(const std::u16string& a, const std::u16string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return ToUpperAscii(x) < ToUpperAscii(y); });
}

DevicePath Volume::UsbPath(uint8_t port) {
  constexpr uint32_t kPciRootBridge = 0x0A0341D0;
  efi::HardDriveNode partition{};
  partition.partitionNumber = 1;
  partition.signature.data1 = 0x51C0 + port;
  partition.signatureType = efi::HardDriveNode::SignatureType::Mbr;
  return DevicePath()
      .AppendNode(efi::AcpiNode{kPciRootBridge, 0})
      .AppendNode(efi::PciNode{0, 2})
      .AppendNode(efi::UsbNode{port, 0})
      .AppendNode(partition);
}

Volume::Volume(const DevicePath& path) : efi::SimpleFileSystem{1, Service<&Volume::OpenRoot>::Own} {
  nodes_[u""].directory = true;
  installation_ = *Installation::Make<efi::SimpleFileSystem>(*this, Handles::current->AddDevice(path));
}

Status Volume::OpenRoot(efi::File** root) {
  *root = new OpenFile(*this, u"", false);
  return Status::Success;
}

void Volume::Put(const std::u16string& path, ByteSpan contents) {
  for (std::u16string folder = ParentOf(path); !folder.empty(); folder = ParentOf(folder))
    nodes_[folder].directory = true;
  nodes_[path] = {false, ToBytes(contents)};
}

Bytes Volume::Get(const std::u16string& path) const { return Has(path) ? nodes_.at(path).contents : Bytes(); }

std::vector<std::u16string> Volume::Files() const {
  std::vector<std::u16string> files;
  for (const auto& [path, node] : nodes_) {
    if (!node.directory) files.push_back(path);
  }
  return files;
}

uint64_t Volume::FreeSpace() const {
  uint64_t used = 0;
  for (const auto& [path, node] : nodes_) used += node.contents.size();
  return capacity - std::min(used, capacity);
}

}  // namespace fake
