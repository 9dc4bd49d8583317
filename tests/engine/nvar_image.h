// Writes variable stores in the NVAR record format, byte by byte and independently of the reader.
#pragma once

#include <numeric>

#include "uefi/byte_writer.h"
#include "uefi/variable.h"

namespace engine {

struct NvarVersion {
  Bytes body;
  uint8_t attributes;
  bool linked = false;  // The record behind this one is its next version.
  bool summed = false;
};

inline NvarVersion NvarVariable(const VariableId& id, ByteSpan data) {
  return {ByteWriter().Write(id.vendor).WideString(id.name).Append(data).Take(), 0x84};
}

inline Bytes NvarImage(std::initializer_list<NvarVersion> records) {
  ByteWriter image;
  for (NvarVersion record : records) {
    if (record.summed) {
      record.attributes |= 0x10;
      record.body.insert(record.body.end(), {1, 0, 4, 0});
    }
    const auto size = static_cast<uint16_t>(10 + record.body.size());
    if (record.summed) {
      record.body.end()[-3] =
          -std::accumulate(record.body.begin(), record.body.end(), size + (size >> 8) + record.attributes);
    }
    image.Append(BytesOf("NVAR").first(4)).U16(size).U32((record.linked ? size : 0xFFFFFF) | record.attributes << 24);
    image.Append(record.body);
  }
  return image.Take();
}

}  // namespace engine
