#include "uefi/firmware_volume.h"

#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"

Result<Buffer> ReadFirmwareVolumeRawSection(const Guid& file) {
  for (efi::FirmwareVolume2* volume : LocateAll<efi::FirmwareVolume2>()) {
    PoolPtr<void> section;
    size_t size = 0;
    uint32_t authentication = 0;
    const Status status =
        volume->ReadSection(volume, &file, efi::SectionType::Raw, 0, Out(section), &size, &authentication);
    if (Succeeded(status)) return Buffer::Copy(ByteSpanAt(section.get(), size));
    if (status == Status::BufferTooSmall) return status;
  }
  return Status::NotFound;
}
