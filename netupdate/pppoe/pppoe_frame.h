// PPPoE frames and the tags of their discovery stage (RFC 2516).
#pragma once

#include <vector>

#include "uefi/bytes.h"
#include "uefi/platform/pppoe_session.h"

namespace netupdate {

struct PppoeFrame {
  efi::EthernetAddress destination{};
  efi::EthernetAddress source{};
  efi::PppoeCode code{};
  uint16_t sessionId = 0;
  ByteSpan payload = {};
};

// Both work on whole Ethernet frames. The EtherType goes with the code.
Result<PppoeFrame> ParsePppoeFrame(ByteSpan bytes);
Bytes BuildPppoeFrame(const PppoeFrame& frame);

enum class TagType : uint16_t {
  EndOfList = 0x0000,
  ServiceName = 0x0101,
  AcName = 0x0102,
  HostUniq = 0x0103,
  AcCookie = 0x0104,
  ServiceNameError = 0x0201,
  AcSystemError = 0x0202,
  GenericError = 0x0203,
};

struct Tag {
  TagType type;
  ByteSpan value;
};

Result<std::vector<Tag>> ParseTags(ByteSpan payload);
// Aborted when they do not fit into a frame.
Result<Bytes> BuildTags(std::span<const Tag> tags);

}  // namespace netupdate
