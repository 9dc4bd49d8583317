// Loading and starting images, and the firmware volume that the code under test was loaded from.
#pragma once

#include <functional>
#include <map>

#include "tests/firmware/service.h"
#include "uefi/device_path.h"
#include "uefi/protocols/loaded_image.h"

namespace fake {

class Images : public Single<Images> {
 public:
  // What an image does when it is started.
  using Entry = std::function<Status(efi::LoadedImage&)>;

  static constexpr Guid kOwnVolume = "0C1F7A52-3B6E-4E0D-9A77-6D2B1E84C5F3"_guid;
  static constexpr Guid kOwnFile = "5D83A9E4-27C1-4B58-B0F6-94A3E7D1C208"_guid;

  // Makes the image handle of the code under test and attaches that code to the firmware.
  explicit Images(efi::SystemTable& system);

  // Makes a path loadable. With SecurityViolation as the status the image is loaded but may not be started.
  void Add(const DevicePath& path, Entry entry = {}, Status loadStatus = Status::Success);
  // A packed section lies in a compressed one, so that its file is smaller than it.
  void AddSection(const Guid& file, efi::SectionType type, ByteSpan contents, bool packed = false);

  // Images that were loaded and have neither ended nor been unloaded.
  size_t Loaded() const { return loaded_.size(); }

  std::vector<DevicePath> started;
  // Decides about an image that is loaded from memory.
  std::function<Result<Entry>(ByteSpan source)> onLoadFromMemory;

 private:
  struct Program {
    DevicePath path;
    Entry entry;
    Status loadStatus = Status::Success;
    efi::LoadedImage protocol{};
  };
  struct Section {
    Guid file;
    efi::SectionType type;
    Bytes contents;
    bool packed;
  };

  Result<Program> FindProgram(const efi::DevicePathHeader* path, ByteSpan source);
  Status LoadImage(efi::Boolean, efi::Handle parent, const efi::DevicePathHeader* path, const void* source,
                   size_t sourceSize, efi::Handle* image);
  Status StartImage(efi::Handle image, size_t* exitDataSize, char16_t** exitData);
  Status UnloadImage(efi::Handle image);
  Status ReadSection(const Guid* name, efi::SectionType type, size_t instance, void** buffer, size_t* size,
                     uint32_t* authentication);
  Status ReadFile(const Guid* name, void** buffer, size_t* size, uint8_t*, uint32_t*, uint32_t* authentication);

  efi::LoadedImage own_{};
  efi::FirmwareVolume2 volume_{};
  DevicePath ownFilePath_;
  std::vector<Program> programs_;
  std::map<efi::Handle, std::unique_ptr<Program>> loaded_;
  std::vector<Section> sections_;
};

}  // namespace fake
