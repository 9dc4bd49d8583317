// The Simple File System and File protocols.
#pragma once

#include "uefi/types.h"

namespace efi {

inline constexpr uint64_t kFileModeRead = 1;
inline constexpr uint64_t kFileModeWrite = 2;
inline constexpr uint64_t kFileModeCreate = uint64_t{1} << 63;

inline constexpr uint64_t kFileReadOnly = 0x01;
inline constexpr uint64_t kFileHidden = 0x02;
inline constexpr uint64_t kFileSystem = 0x04;
inline constexpr uint64_t kFileDirectory = 0x10;
inline constexpr uint64_t kFileArchive = 0x20;

inline constexpr uint64_t kFileEndPosition = UINT64_MAX;

struct File {
  uint64_t revision;
  Status(EFIAPI* Open)(File* self, File** opened, const char16_t* name, uint64_t mode, uint64_t attributes);
  Status(EFIAPI* Close)(File* self);
  Status(EFIAPI* Delete)(File* self);
  Status(EFIAPI* Read)(File* self, size_t* size, void* buffer);
  Status(EFIAPI* Write)(File* self, size_t* size, const void* buffer);
  Status(EFIAPI* GetPosition)(File* self, uint64_t* position);
  Status(EFIAPI* SetPosition)(File* self, uint64_t position);
  Status(EFIAPI* GetInfo)(File* self, const Guid* type, size_t* size, void* buffer);
  Status(EFIAPI* SetInfo)(File* self, const Guid* type, size_t size, const void* buffer);
  Status(EFIAPI* Flush)(File* self);
};
static_assert(sizeof(File) == 88);

struct SimpleFileSystem {
  static constexpr Guid kGuid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t revision;
  Status(EFIAPI* OpenVolume)(SimpleFileSystem* self, File** root);
};

// The file's name follows.
struct FileInfo {
  static constexpr Guid kGuid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t size;
  uint64_t fileSize;
  uint64_t physicalSize;
  Time createTime;
  Time lastAccessTime;
  Time modificationTime;
  uint64_t attribute;
};
static_assert(sizeof(FileInfo) == 80);

// The volume's label follows.
struct FileSystemInfo {
  static constexpr Guid kGuid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t size;
  Boolean readOnly;
  uint8_t padding[7];
  uint64_t volumeSize;
  uint64_t freeSpace;
  uint32_t blockSize;
} __attribute__((packed));
static_assert(sizeof(FileSystemInfo) == 36);

}  // namespace efi
