// The file systems as the board tools name them, "fs0:\" and so on, and whole files on them. Each tool takes a list of
// its own, so none can pull it away from under another.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/file.h"

namespace pages {

struct Volume {
  efi::Handle handle = nullptr;
  size_t index = 0;  // Among all volumes.
  bool usb = false;
  std::optional<uint64_t> megabytes;

  std::u16string Name() const;
  std::u16string NameWithSize() const;
};

std::vector<Volume> EnumerateFileSystems();
std::vector<Volume> FindUsbFileSystems();

enum class WriteOutcome { Written, CannotCreate, CannotWrite };

// A directory of a volume, at first its root.
class Folder {
 public:
  explicit Folder(Volume volume) : volume_(std::move(volume)) {}

  // With the name of the volume, and a backslash at the end.
  std::u16string Path() const;
  // Goes into a subdirectory, or up for "..". A path that would become too long stays as it is.
  void Enter(std::u16string_view name);

  // The directories but ".", and the files that have one of the filters anywhere in their name.
  std::vector<FileDetails> ListDirectoryEntries(std::span<const std::u16string_view> filters) const;

  Result<File> Open(std::u16string_view name, File::Mode mode = File::Mode::Read) const;
  // Nothing is left of an earlier file of that name, nor of a new one that could not be written whole. A refusal is
  // logged with its cause.
  WriteOutcome ReplaceFile(std::u16string_view name, ByteSpan contents) const;

 private:
  Volume volume_;
  std::u16string directory_;  // Below the root; each name is followed by a backslash.
};

}  // namespace pages
