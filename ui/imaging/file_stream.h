// Reading fonts and pictures by path. "file://" paths are searched for on the volumes attached at that moment; any
// other path names a file built into the driver.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/file.h"

namespace ui {

inline constexpr std::string_view kEmbeddedFontName = "DroidSans.ttf";

enum class SeekOrigin : uint8_t { Start, Current, End };

class FileStream {
 public:
  explicit FileStream(ByteSpan embedded) : embedded_(embedded), size_(embedded.size()) {}
  FileStream(File file, uint64_t size) : file_(std::move(file)), size_(size) {}

  uint64_t GetSize() const { return size_; }
  uint64_t GetPosition() const { return position_; }
  // Returns how many bytes were read: fewer than asked at the end of the file.
  Result<size_t> Read(MutableByteSpan into);
  // A position beyond the end is refused: EFI_INVALID_PARAMETER for a built-in file, EFI_NOT_FOUND on a volume. From
  // the end, only the end itself can be reached; any other offset is EFI_UNSUPPORTED.
  Status Seek(uint64_t offset, SeekOrigin origin = SeekOrigin::Start);

 private:
  ByteSpan embedded_;
  std::optional<File> file_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// For "file://" and a path: the volume that the driver was loaded from is tried first, then the one that the path
// names, then all the others in order. A path names its volume as "fs", a digit, anything up to ":\", and the file: the
// volume whose label begins with the name, "_" standing for a blank ("fs1_stick:\a.png" for the label "fs1 stick"),
// or else the volume whose number is the name's first run of digits.
Result<FileStream> OpenFileStream(std::string_view path);

Result<Buffer> ReadWholeFile(std::string_view path);

}  // namespace ui
