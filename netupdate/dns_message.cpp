#include "netupdate/dns_message.h"

#include "netupdate/plain_text.h"
#include "uefi/byte_reader.h"
#include "uefi/byte_writer.h"

namespace netupdate {
namespace {

constexpr size_t kLongestLabel = 31;
constexpr size_t kLongestHostName = 110;

constexpr uint16_t kResponse = 0x8000;
constexpr uint16_t kRecursionDesired = 0x0100;
constexpr uint16_t kRecursionAvailable = 0x0080;
constexpr uint16_t kTypeAddress = 1;
constexpr uint16_t kClassInternet = 1;
constexpr uint8_t kNamePointer = 0xC0;

struct Header {
  uint16_t transactionId;
  uint16_t flags;
  uint16_t questions;
  uint16_t answers;
};

Result<Header> ReadHeader(ByteReader& in) {
  const Header header{TRY(in.BigEndianU16()), TRY(in.BigEndianU16()), TRY(in.BigEndianU16()), TRY(in.BigEndianU16())};
  TRY(in.Skip(2 * sizeof(uint16_t)));  // The counts of authority and additional records.
  return header;
}

// A name ends with an empty label or with a pointer, which need not be followed.
Status SkipName(ByteReader& in) {
  while (const uint8_t length = TRY(in.U8())) {
    if (length >= kNamePointer) return in.Skip(1);
    TRY(in.Skip(length));
  }
  return Status::Success;
}

}  // namespace

Result<Bytes> BuildDnsQuery(uint16_t transactionId, std::string_view host) {
  if (host.empty() || host.size() > kLongestHostName) return Status::InvalidParameter;
  ByteWriter out;
  out.BigEndianU16(transactionId).BigEndianU16(kRecursionDesired);
  out.BigEndianU16(1).U16(0).U16(0).U16(0);  // One question and no records.
  while (!host.empty()) {
    const std::string_view label = TakeUntil(host, ".");
    if (label.empty() || label.size() > kLongestLabel) return Status::InvalidParameter;
    out.U8(static_cast<uint8_t>(label.size())).Append(ElementBytes(label));
  }
  return out.U8(0).BigEndianU16(kTypeAddress).BigEndianU16(kClassInternet).Take();
}

Result<efi::Ipv4Address> ParseDnsReply(ByteSpan reply, ByteSpan query) {
  ByteReader in(reply), asked(query);
  const Header header = TRY(ReadHeader(in));
  const Header ours = TRY(ReadHeader(asked));
  if (header.transactionId != ours.transactionId || header.questions != ours.questions) return Status::ProtocolError;
  if (!(header.flags & kResponse) || !(header.flags & kRecursionAvailable)) return Status::ProtocolError;
  const ByteSpan question = asked.Rest();
  if (!SameBytes(TRY(in.Bytes(question.size())), question)) return Status::ProtocolError;

  for (uint16_t answer = 0; answer < header.answers; ++answer) {
    TRY(SkipName(in));
    const uint16_t type = TRY(in.BigEndianU16());
    const uint16_t recordClass = TRY(in.BigEndianU16());
    TRY(in.Skip(sizeof(uint32_t)));  // The time to live.
    const ByteSpan data = TRY(in.Bytes(TRY(in.BigEndianU16())));
    if (type != kTypeAddress || recordClass != kClassInternet) continue;
    if (data.size() != sizeof(efi::Ipv4Address)) return Status::ProtocolError;
    return ByteReader(data).Read<efi::Ipv4Address>();
  }
  return Status::NotFound;
}

}  // namespace netupdate
