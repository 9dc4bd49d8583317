/*
 * Serves encoded pictures out of a map, filled by Put or, on first request, from PNG files in the
 * build folder. The constructor fills in the protocol's calls before it installs the protocol.
 * Both GetImage and GetFrame end in the same lookup.
 */
#include "tests/ui/fake_image_files.h"

#include <filesystem>

#include "tests/firmware/firmware.h"

namespace fake {

ImageFiles::ImageFiles() {
  protocol_.Open = Service<&ImageFiles::Open>::Call;
  protocol_.Close = Service<&ImageFiles::Close>::Call;
  protocol_.GetImage = Service<&ImageFiles::GetImage>::Call;
  protocol_.GetFrame = Service<&ImageFiles::GetFrame>::Call;
  installation_ = *Installation::Make(protocol_);
}

Status ImageFiles::Open(const Guid*) {
  ++openFiles;
  return Status::Success;
}

Status ImageFiles::Close(const Guid*) {
  --openFiles;
  return Status::Success;
}

Status ImageFiles::GetImage(const Guid* file, uint16_t id, const void** data, size_t* size) {
  ++requests;
  if (!pictures_.contains({*file, id})) {
    const std::string path = GENERATED_DIR "/resources/pictures/" + std::to_string(id) + ".png";
    if (*file != efi::kUiImageFile || !std::filesystem::exists(path)) return Status::NotFound;
    Put(*file, id, ReadHostFile(path));
  }
  // The caller gets a pointer to the map's own bytes, so a later Put under the same key can leave
  // it dangling.
  const Bytes& encoded = pictures_.at({*file, id});
  *data = encoded.data();
  *size = encoded.size();
  return Status::Success;
}

Status ImageFiles::GetFrame(const Guid* file, uint16_t id, uint32_t, uint32_t frame, const void** data, size_t* size) {
  framesAsked.push_back(frame);
  return GetImage(file, id, data, size);
}

}  // namespace fake
