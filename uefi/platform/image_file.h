// The board's image files: firmware files that each hold many encoded pictures, addressed by id.
#pragma once

#include "uefi/types.h"

namespace efi {

inline constexpr Guid kUiImageFile = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

// The data of a picture stays with the protocol, and is valid until its file is closed.
struct ImageFileProtocol {
  static constexpr Guid kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

  UnusedService unused[16];
  Status(EFIAPI* Open)(const Guid* file);
  Status(EFIAPI* GetImage)(const Guid* file, uint16_t id, const void** data, size_t* size);
  Status(EFIAPI* Close)(const Guid* file);
  // The picture `id`, which is frame number `frame` of an animation.
  Status(EFIAPI* GetFrame)(const Guid* file, uint16_t id, uint32_t frameCount, uint32_t frame, const void** data,
                           size_t* size);
};
static_assert(offsetof(ImageFileProtocol, GetFrame) == 19 * 8);

}  // namespace efi
