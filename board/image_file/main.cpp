// The image-file protocol: pictures out of archives in the firmware volumes.
#include <map>

#include "board/image_file/picture_archive.h"
#include "runtime/entry.h"
#include "uefi/firmware_volume.h"
#include "uefi/module_state.h"
#include "uefi/platform/image_file.h"
#include "uefi/protocol.h"

namespace board {
namespace {

struct OpenFile {
  Buffer archive;
  int users = 0;
};

struct ImageFiles {
  efi::ImageFileProtocol protocol{};
  std::map<Guid, OpenFile> open;
};

Status EFIAPI Open(const Guid* file) {
  if (!file) return Status::InvalidParameter;
  auto& open = ModuleState<ImageFiles>().open;
  if (!open.contains(*file)) open.emplace(*file, OpenFile{TRY(ReadFirmwareVolumeRawSection(*file))});
  ++open[*file].users;
  return Status::Success;
}

Status EFIAPI Close(const Guid* file) {
  auto& open = ModuleState<ImageFiles>().open;
  if (!file || !open.contains(*file)) return Status::NotFound;
  if (--open[*file].users == 0) open.erase(*file);
  return Status::Success;
}

Status EFIAPI GetImage(const Guid* file, uint16_t id, const void** data, size_t* size) {
  if (!file || !data || !size) return Status::InvalidParameter;
  const auto& open = ModuleState<ImageFiles>().open;
  if (!open.contains(*file)) return Status::NotStarted;
  const ByteSpan picture = TRY(FindPicture(open.at(*file).archive, id));
  *data = picture.data();
  *size = picture.size();
  return Status::Success;
}

// Every frame is stored whole, under its own id.
Status EFIAPI GetFrame(const Guid* file, uint16_t id, uint32_t, uint32_t, const void** data, size_t* size) {
  return GetImage(file, id, data, size);
}

}  // namespace
}  // namespace board

Status ModuleMain() {
  using namespace board;
  efi::ImageFileProtocol& protocol = ModuleState<ImageFiles>().protocol;
  protocol = {.Open = Open, .GetImage = GetImage, .Close = Close, .GetFrame = GetFrame};
  return InstallProtocol(protocol).status();
}
