#include "uefi/firmware_volume.h"

#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"

namespace {

// The section is read into a buffer of ours, of its file's size, which holds it unless it lies packed inside another
// section; the volume then says how much it needs. A section that the volume allocates itself is cleared by the pool
// as it is handed out and again as it is freed, and copied once more.
Result<Buffer> ReadRawSection(efi::FirmwareVolume2& volume, const Guid& file) {
  size_t size = 0;
  uint8_t type = 0;
  uint32_t attributes = 0;
  uint32_t authentication = 0;
  TRY(volume.ReadFile(&volume, &file, nullptr, &size, &type, &attributes, &authentication));
  for (const bool lastTry : {false, true}) {
    Buffer section = TRY(Buffer::AllocateUnwritten(size));
    void* into = section.data();
    const size_t room = size;
    const Status status = volume.ReadSection(&volume, &file, efi::SectionType::Raw, 0, &into, &size, &authentication);
    const bool tooSmall = status == Status::WarnBufferTooSmall || status == Status::BufferTooSmall || size > room;
    if (!tooSmall) {
      TRY(status);
      section.Truncate(size);
      return section;
    }
    if (lastTry) break;
  }
  return Status::BufferTooSmall;
}

}  // namespace

Result<Buffer> ReadFirmwareVolumeRawSection(const Guid& file) {
  for (efi::FirmwareVolume2* volume : LocateAll<efi::FirmwareVolume2>()) {
    Result<Buffer> section = ReadRawSection(*volume, file);
    if (section || section.status() == Status::BufferTooSmall) return section;
  }
  return Status::NotFound;
}
