// Builds small firmware images, piece by piece.
#pragma once

#include "uefi/byte_writer.h"
#include "uefi/capsule.h"
#include "uefi/platform/flash_service.h"
#include "uefi/protocols/loaded_image.h"

namespace images {

inline const Bytes kDriverCode = ToBytes(ElementBytes(std::string_view("driver")));

inline Bytes Section(efi::SectionType type, ByteSpan body) {
  return ByteWriter().U32((4 + body.size()) | static_cast<uint32_t>(type) << 24).Append(body).Take();
}

inline Bytes FirmwareFile(const Guid& name, uint8_t type, ByteSpan body) {
  constexpr uint32_t kValidState = 0xF8;
  return ByteWriter().Write(name).U16(0).U8(type).U8(0).U32((24 + body.size()) | kValidState << 24).Append(body).Take();
}

inline Bytes Volume(std::initializer_list<Bytes> files, size_t size = 0) {
  constexpr uint16_t kHeaderSize = 56;
  Bytes body;
  for (const Bytes& file : files) {
    body.insert(body.end(), file.begin(), file.end());
    body.resize((body.size() + 7) / 8 * 8, 0xFF);
  }
  if (size != 0) body.resize(size - kHeaderSize, 0xFF);
  ByteWriter volume;
  volume.Append(Bytes(32)).U64(kHeaderSize + body.size()).Append(ElementBytes(std::string_view("_FVH")));
  return volume.U32(0).U16(kHeaderSize).Append(Bytes(6)).Append(body).Take();
}

inline Bytes DriverFile(ByteSpan sections) { return FirmwareFile(efi::kFlashDriverFile, 7, sections); }
inline Bytes PlainImage() { return Volume({DriverFile(Section(efi::SectionType::Pe32, kDriverCode))}); }

inline Bytes Capsule(ByteSpan image, uint16_t imageOffset = 32) {
  const efi::CapsuleHeader header{efi::FirmwareCapsuleHeader::kGuid, 32, 0, static_cast<uint32_t>(32 + image.size())};
  return ByteWriter().Write(header).U16(imageOffset).U16(0).Append(image).Take();
}

}  // namespace images
