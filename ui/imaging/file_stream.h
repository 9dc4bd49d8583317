// Reading fonts and pictures by path. "file://" paths are searched for on the volumes attached at that moment; any
// other path names a file built into the driver.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/file.h"

namespace ui {

inline constexpr std::string_view kEmbeddedFontName = "DroidSans.ttf";

class FileStream {
 public:
  explicit FileStream(ByteSpan embedded) : embedded_(embedded), size_(embedded.size()) {}
  FileStream(File file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t GetSize() const { return size_; }
  uint64_t GetPosition() const { return position_; }
  // Returns how many bytes were read: fewer than asked at the end of the file.
  Result<size_t> Read(MutableByteSpan into);
  // A position beyond the end is refused.
  Status Seek(uint64_t position);

 private:
  ByteSpan embedded_;
  std::optional<File> file_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// For "file://" and a path: the volume that the driver was loaded from is tried first, then the one that the path
// names ("fs1:\..."), then all the others in order.
Result<FileStream> OpenFileStream(std::string_view path);

Result<Buffer> ReadWholeFile(std::string_view path);

}  // namespace ui
