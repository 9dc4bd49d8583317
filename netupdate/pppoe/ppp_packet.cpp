#include "netupdate/pppoe/ppp_packet.h"

#include <algorithm>

#include "uefi/byte_reader.h"

namespace netupdate {
namespace {

// Both lengths count their own header.
constexpr size_t kPacketHeaderSize = 4;
constexpr size_t kOptionHeaderSize = 2;

}  // namespace

Result<PppPacket> ParsePppPacket(ByteSpan bytes) {
  ByteReader in(bytes);
  const uint8_t code = TRY(in.U8());
  const uint8_t identifier = TRY(in.U8());
  const uint16_t length = TRY(in.BigEndianU16());
  if (length < kPacketHeaderSize || length > efi::kPppoeMru) return Status::InvalidParameter;
  const ByteSpan data = TRY(in.Bytes(length - kPacketHeaderSize));
  return PppPacket{code, identifier, data, bytes.first(length)};
}

Result<std::vector<PppOption>> ParsePppOptions(ByteSpan data) {
  std::vector<PppOption> options;
  for (ByteReader in(data); !in.AtEnd();) {
    const uint8_t type = TRY(in.U8());
    const uint8_t length = TRY(in.U8());
    if (length < kOptionHeaderSize) return Status::InvalidParameter;
    const ByteSpan value = TRY(in.Bytes(length - kOptionHeaderSize));
    options.push_back({type, value});
  }
  return options;
}

void AppendOption(ByteWriter& options, uint8_t type, ByteSpan value) {
  options.U8(type).U8(static_cast<uint8_t>(kOptionHeaderSize + value.size())).Append(value);
}

void PppChannel::Send(PppProtocol protocol, uint8_t code, uint8_t identifier, ByteSpan data) {
  data = data.first(std::min(data.size(), efi::kPppoeMru - kPacketHeaderSize));
  ByteWriter out;
  out.BigEndianU16(static_cast<uint16_t>(protocol)).U8(code).U8(identifier);
  Bytes payload = out.BigEndianU16(static_cast<uint16_t>(kPacketHeaderSize + data.size())).Append(data).Take();
  send_(payload);
  Wipe(payload);  // PAP sends the password as it is.
}

}  // namespace netupdate
