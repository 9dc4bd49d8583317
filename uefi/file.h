// An open file or directory of a UEFI file system, which closes itself.
#pragma once

#include <string>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/file_system.h"

struct FileDetails {
  std::u16string name;
  uint64_t size = 0;
  uint64_t attributes = 0;
  efi::Time modified{};

  bool IsDirectory() const { return (attributes & efi::kFileDirectory) != 0; }
};

struct VolumeDetails {
  std::u16string label;
  uint64_t size = 0;
  uint64_t freeSpace = 0;
  bool readOnly = false;
};

class File {
 public:
  enum class Mode : uint64_t {
    Read = efi::kFileModeRead,
    ReadWrite = Read | efi::kFileModeWrite,
    Create = ReadWrite | efi::kFileModeCreate,
  };

  // The root directory of the file system on a handle.
  static Result<File> OpenVolume(efi::Handle device);
  Result<File> Open(std::u16string_view path, Mode mode = Mode::Read, uint64_t attributes = 0) const;

  // Returns how many bytes were read: fewer than asked at the end of the file.
  Result<size_t> Read(MutableByteSpan into);
  Result<Buffer> ReadAll();
  // A short write is a failure.
  Status Write(ByteSpan bytes);
  Status Flush();
  Status Seek(uint64_t position);
  Result<uint64_t> Position() const;

  Result<FileDetails> Details() const;
  Result<VolumeDetails> Volume() const;
  // The entries of a directory as the file system gives them, "." and ".." included.
  Result<std::vector<FileDetails>> List();

  // Also closes the file.
  Status Delete() &&;
  // Gives it another name in its directory, which no other file may have.
  Status Rename(std::u16string_view name);

  efi::File* raw() const { return file_.get(); }

 private:
  struct Closer {
    void operator()(efi::File* file) const { file->Close(file); }
  };

  explicit File(efi::File* file) : file_(file) {}
  Result<Buffer> Information(const Guid& type) const;

  std::unique_ptr<efi::File, Closer> file_;
};
