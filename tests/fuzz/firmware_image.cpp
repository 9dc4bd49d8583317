// A firmware update as a user brings it on a stick, or as the platform hands it over after a reset: a capsule or a
// bare image, with volumes, files and sections nested and compressed in it. Only the flash driver is taken out.
#include "pages/tools/firmware_image.h"

#include "tests/fuzz/shared_firmware.h"
#include "uefi/platform/flash_service.h"

namespace {

constexpr Guid kWrapper = "0B0B0B0B-1111-2222-3333-444444444444"_guid;

// A section of this format holds its contents behind its GUID, so that the search can go on into it.
constexpr Guid kPlainFormat = "0C0C0C0C-1111-2222-3333-444444444444"_guid;
constexpr size_t kGuidedHeaderSize = sizeof(uint32_t) + sizeof(Guid);  // Size and type, then the format.

Result<Buffer> OpenGuided(const Guid& format, ByteSpan section, size_t limit) {
  if (format != kPlainFormat || section.size() < kGuidedHeaderSize) return Status::Unsupported;
  const ByteSpan contents = section.subspan(kGuidedHeaderSize);
  if (contents.size() > limit) return Status::OutOfResources;
  return Buffer::Copy(contents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan file(data, size);
  (void)pages::FindFirmwareCapsule(file, kWrapper);
  const Result<ByteSpan> image = pages::UnwrapFirmwareImage(file);
  if (!image) return 0;
  (void)pages::HoldsFirmwareVolume(*image);
  (void)pages::FindDriverInImage(*image, efi::kFlashDriverFile, {.guided = OpenGuided});
  return 0;
}
