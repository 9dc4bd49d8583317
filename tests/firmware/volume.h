// A file system in memory, on a handle of its own. Paths have backslashes and no leading one, and ignore case.
#pragma once

#include <map>
#include <set>

#include "tests/firmware/service.h"
#include "uefi/device_path.h"
#include "uefi/protocol.h"
#include "uefi/protocols/file_system.h"

namespace fake {

class Volume : public efi::SimpleFileSystem {
 public:
  struct IgnoringCase {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
  };

  // The path of a partition of the stick in a USB port.
  static DevicePath UsbPath(uint8_t port = 0);

  explicit Volume(const DevicePath& path = UsbPath());

  efi::Handle handle() const { return installation_.handle(); }

  // Makes the folders on the way too.
  void Put(const std::u16string& path, ByteSpan contents);
  bool Has(const std::u16string& path) const { return nodes_.contains(path); }
  // Empty for an absent file.
  Bytes Get(const std::u16string& path) const;
  // The paths of all files.
  std::vector<std::u16string> Files() const;
  size_t OpenFiles() const { return openFiles_; }

  std::u16string label = u"STICK";
  uint64_t capacity = 64 << 20;
  // A failure refuses every change.
  Status writeStatus = Status::Success;
  // Files that are listed but cannot be opened, as behind a damaged directory entry.
  std::set<std::u16string, IgnoringCase> unopenable;
  // Files whose directory entry gives a size of its own, as a file larger than the test's memory would.
  std::map<std::u16string, uint64_t, IgnoringCase> listedSizes;

 private:
  class OpenFile;
  struct Node {
    bool directory = false;
    Bytes contents = {};
  };
  Status OpenRoot(efi::File** root);
  uint64_t FreeSpace() const;

  std::map<std::u16string, Node, IgnoringCase> nodes_;
  size_t openFiles_ = 0;
  Installation installation_;
};

}  // namespace fake
