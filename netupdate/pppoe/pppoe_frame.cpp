#include "netupdate/pppoe/pppoe_frame.h"

#include "uefi/byte_reader.h"
#include "uefi/byte_writer.h"

namespace netupdate {
namespace {

constexpr size_t kRoomForTags = 1484;

efi::EtherType EtherTypeOf(efi::PppoeCode code) {
  return code == efi::PppoeCode::Session ? efi::EtherType::PppoeSession : efi::EtherType::PppoeDiscovery;
}

}  // namespace

Result<PppoeFrame> ParsePppoeFrame(ByteSpan bytes) {
  ByteReader in(bytes);
  PppoeFrame frame;
  frame.destination = TRY(in.Read<efi::EthernetAddress>());
  frame.source = TRY(in.Read<efi::EthernetAddress>());
  const efi::EtherType type{TRY(in.BigEndianU16())};
  if (TRY(in.U8()) != efi::kPppoeVersionAndType) return Status::ProtocolError;
  frame.code = TRY(in.Read<efi::PppoeCode>());
  if (type != EtherTypeOf(frame.code)) return Status::ProtocolError;
  frame.sessionId = TRY(in.BigEndianU16());
  frame.payload = TRY(in.Bytes(TRY(in.BigEndianU16())));
  return frame;
}

Bytes BuildPppoeFrame(const PppoeFrame& frame) {
  ByteWriter out;
  out.Write(frame.destination).Write(frame.source).BigEndianU16(static_cast<uint16_t>(EtherTypeOf(frame.code)));
  out.U8(efi::kPppoeVersionAndType).Write(frame.code).BigEndianU16(frame.sessionId);
  return out.BigEndianU16(static_cast<uint16_t>(frame.payload.size())).Append(frame.payload).Take();
}

Result<std::vector<Tag>> ParseTags(ByteSpan payload) {
  std::vector<Tag> tags;
  for (ByteReader in(payload); !in.AtEnd();) {
    const TagType type{TRY(in.BigEndianU16())};
    const ByteSpan value = TRY(in.Bytes(TRY(in.BigEndianU16())));
    if (type == TagType::EndOfList) {
      if (!value.empty()) return Status::ProtocolError;
      break;
    }
    tags.push_back({type, value});
  }
  return tags;
}

Result<Bytes> BuildTags(std::span<const Tag> tags) {
  ByteWriter out;
  for (const Tag& tag : tags) {
    out.BigEndianU16(static_cast<uint16_t>(tag.type)).BigEndianU16(static_cast<uint16_t>(tag.value.size()));
    out.Append(tag.value);
  }
  if (out.size() > kRoomForTags) return Status::Aborted;
  return out.Take();
}

}  // namespace netupdate
