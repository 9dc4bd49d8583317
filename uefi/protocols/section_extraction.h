// The protocols that open the encapsulated sections of firmware files.
#pragma once

#include "uefi/types.h"

namespace efi {

struct Decompress {
  static constexpr Guid kGuid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;

  Status(EFIAPI* GetInfo)(Decompress* self, const void* source, uint32_t sourceSize, uint32_t* destinationSize,
                          uint32_t* scratchSize);
  Status(EFIAPI* Expand)(Decompress* self, const void* source, uint32_t sourceSize, void* destination,
                         uint32_t destinationSize, void* scratch, uint32_t scratchSize);
};

// Installed under the GUID of the sections that it opens.
struct GuidedSectionExtraction {
  // Takes the section with its header. The output is pool memory, for the caller to free.
  Status(EFIAPI* ExtractSection)(GuidedSectionExtraction* self, const void* section, uint8_t** output, size_t* size,
                                 uint32_t* authentication);
};

}  // namespace efi
