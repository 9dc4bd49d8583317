// The board's image-file protocol, serving the interface's real pictures from the build folder.
#pragma once

#include <map>
#include <vector>

#include "tests/firmware/service.h"
#include "uefi/platform/image_file.h"
#include "uefi/protocol.h"

namespace fake {

class ImageFiles : public Single<ImageFiles> {
 public:
  ImageFiles();

  // Adds a picture, or stands in for a real one.
  void Put(const Guid& file, uint16_t id, ByteSpan encoded) { pictures_[{file, id}] = ToBytes(encoded); }
  void Uninstall() { installation_.Uninstall(); }

  int openFiles = 0;
  size_t requests = 0;
  std::vector<uint32_t> framesAsked;

 private:
  Status Open(const Guid*);
  Status Close(const Guid*);
  Status GetImage(const Guid* file, uint16_t id, const void** data, size_t* size);
  Status GetFrame(const Guid* file, uint16_t id, uint32_t frameCount, uint32_t frame, const void** data, size_t* size);

  efi::ImageFileProtocol protocol_{};
  std::map<std::pair<Guid, uint16_t>, Bytes> pictures_;
  Installation installation_;
};

}  // namespace fake
