// What the firmware knows about a loaded image, and the volumes that firmware files are read from.
#pragma once

#include "uefi/system_table.h"

namespace efi {

struct LoadedImage {
  static constexpr Guid kGuid = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"_guid;

  uint32_t revision;
  Handle parentHandle;
  SystemTable* systemTable;
  Handle deviceHandle;
  const DevicePathHeader* filePath;
  void* reserved;
  uint32_t loadOptionsSize;
  void* loadOptions;
  void* imageBase;
  uint64_t imageSize;
  MemoryType imageCodeType;
  MemoryType imageDataType;
  Status(EFIAPI* Unload)(Handle image);
};
static_assert(sizeof(LoadedImage) == 96);

enum class SectionType : uint8_t {
  All = 0x00,
  Compression = 0x01,
  GuidDefined = 0x02,
  Pe32 = 0x10,
  DxeDependency = 0x13,
  UserInterface = 0x15,
  FirmwareVolumeImage = 0x17,
  FreeformSubtypeGuid = 0x18,
  Raw = 0x19,
};

struct FirmwareVolume2 {
  static constexpr Guid kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;

  UnusedService getVolumeAttributes;
  UnusedService setVolumeAttributes;
  // With *buffer null, these two allocate it for the caller to free.
  Status(EFIAPI* ReadFile)(FirmwareVolume2* self, const Guid* name, void** buffer, size_t* size, uint8_t* fileType,
                           uint32_t* attributes, uint32_t* authentication);
  Status(EFIAPI* ReadSection)(FirmwareVolume2* self, const Guid* name, SectionType type, size_t instance, void** buffer,
                              size_t* size, uint32_t* authentication);
  UnusedService writeFile;
  Status(EFIAPI* GetNextFile)(FirmwareVolume2* self, void* key, uint8_t* fileType, Guid* name, uint32_t* attributes,
                              size_t* size);
  uint32_t keySize;
  Handle parentHandle;
};

}  // namespace efi
