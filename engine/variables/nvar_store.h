// Reads a variable store in the NVAR record format, in which the firmware ships its default settings.
#pragma once

#include <optional>
#include <string_view>

#include "uefi/bytes.h"
#include "uefi/guid.h"

namespace engine {

struct NvarHeader {
  static constexpr uint32_t kSignature = 'N' | 'V' << 8 | 'A' << 16 | 'R' << 24;
  static constexpr uint16_t kErasedSize = 0xFFFF;
  static constexpr uint32_t kNoNext = 0xFFFFFF;

  static constexpr uint8_t kErased = 0xFF;
  static constexpr uint8_t kInUse = 0x80;
  static constexpr uint8_t kExtendedHeader = 0x10;  // It ends the record, and itself ends with its 16-bit size.
  static constexpr uint8_t kDataOnly = 0x08;        // A later version of a variable, without GUID and name.
  static constexpr uint8_t kOwnGuid = 0x04;         // Otherwise an index into the table at the end of the store.
  static constexpr uint8_t kAsciiName = 0x02;

  // In the first byte of the extended header.
  static constexpr uint8_t kHasChecksum = 0x01;

  uint32_t signature;
  uint16_t size;
  uint32_t next : 24;  // The distance to the next version of the variable.
  uint32_t attributes : 8;
} __attribute__((packed));
static_assert(sizeof(NvarHeader) == 10);

// The data of the variable's newest intact version, as a view into the image. Damaged records are stepped over.
std::optional<ByteSpan> GetNvarVariable(ByteSpan image, std::u16string_view name, const Guid& vendor);

}  // namespace engine
