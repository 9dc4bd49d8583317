#include "board/network/pppoe_framing.h"

#include "uefi/byte_reader.h"
#include "uefi/byte_writer.h"

namespace board {
namespace {

struct ArpPacket {
  uint8_t format[6];  // The kinds and the sizes of the two addresses.
  uint16_t bigEndianOperation;
  efi::EthernetAddress sender;
  efi::Ipv4Address senderIp;
  efi::EthernetAddress target;
  efi::Ipv4Address targetIp;
};
static_assert(sizeof(ArpPacket) == 28);

constexpr uint16_t kArpRequest = __builtin_bswap16(1);
constexpr uint16_t kArpReply = __builtin_bswap16(2);

struct Ipv4Header {
  uint8_t lengthInWords : 4;
  uint8_t version : 4;
  uint8_t unused[5];
  uint16_t bigEndianFragment;
  uint8_t timeToLive;
  uint8_t protocol;
  uint8_t unused2[10];
};
static_assert(sizeof(Ipv4Header) == 20);

struct TcpHeader {
  uint8_t unused[12];
  uint8_t reserved : 4;
  uint8_t lengthInWords : 4;
  uint8_t flags;
  uint16_t window;
  uint16_t checksum;
  uint16_t urgent;
};
static_assert(sizeof(TcpHeader) == 20);

constexpr size_t kWordSize = 4;
constexpr uint16_t kFragmentOffsetMask = __builtin_bswap16(0x1FFF);
constexpr uint8_t kProtocolTcp = 6;
constexpr uint8_t kTcpSyn = 0x02;
constexpr uint16_t kLargestSegment = efi::kPppoeMru - sizeof(Ipv4Header) - sizeof(TcpHeader);
enum TcpOption : uint8_t { kEndOfOptions, kNoOperation, kMaximumSegmentSize };

// The place of the maximum segment size in a TCP header.
Result<size_t> FindSegmentSize(ByteSpan header) {
  constexpr size_t kOptionHeaderSize = 2;
  ByteReader in(header);
  TRY(in.Skip(sizeof(TcpHeader)));
  while (const uint8_t kind = TRY(in.U8())) {
    if (kind == kNoOperation) continue;
    const uint8_t length = TRY(in.U8());
    if (length < kOptionHeaderSize) break;
    const ByteSpan value = TRY(in.Bytes(length - kOptionHeaderSize));
    if (kind == kMaximumSegmentSize && value.size() == sizeof(uint16_t)) return in.Position() - value.size();
  }
  return Status::NotFound;
}

uint16_t OnesComplementSum(ByteSpan words, uint32_t sum) {
  for (ByteReader in(words); const auto word = in.U16();) sum += *word;
  while (sum > UINT16_MAX) sum = (sum & UINT16_MAX) + (sum >> 16);
  return static_cast<uint16_t>(sum);
}

// Both ends of a TCP connection believe in Ethernet's frame size, which leaves no room for the session's header.
Status ClampSegmentSize(MutableByteSpan packet) {
  ByteReader in(packet);
  const auto ip = TRY(in.Peek<Ipv4Header>());
  if (ip.protocol != kProtocolTcp || (ip.bigEndianFragment & kFragmentOffsetMask) != 0) return Status::Success;
  TRY(in.Skip(ip.lengthInWords * kWordSize));
  const auto tcp = TRY(in.Peek<TcpHeader>());
  if (!(tcp.flags & kTcpSyn)) return Status::Success;

  const MutableByteSpan header = TRY(Slice(packet, in.Position(), tcp.lengthInWords * kWordSize));
  const MutableByteSpan size = header.subspan(TRY(FindSegmentSize(header)), sizeof(uint16_t));
  if (TRY(ByteReader(size).BigEndianU16()) <= kLargestSegment) return Status::Success;

  // The sum over the header, its checksum included, must come out as it did.
  const MutableByteSpan checksum = header.subspan(offsetof(TcpHeader, checksum), sizeof(tcp.checksum));
  const auto sumBeforeInverted = static_cast<uint16_t>(~OnesComplementSum(header, 0));
  CopyBytes(size, BytesOf(__builtin_bswap16(kLargestSegment)));
  CopyBytes(checksum, BytesOf(uint16_t{0}));
  CopyBytes(checksum, BytesOf(static_cast<uint16_t>(~OnesComplementSum(header, sumBeforeInverted))));
  return Status::Success;
}

}  // namespace

Result<Bytes> WrapPacket(const efi::VelmoraPppoeData& session, ByteSpan packet) {
  if (packet.size() > efi::kPppoeMru) return Status::BadBufferSize;
  ByteWriter out;
  out.Write(session.serverAddress).Write(session.clientAddress).BigEndianU16(static_cast<uint16_t>(session.etherType));
  out.U8(session.versionAndType).Write(session.code).U16(session.sessionId);
  out.BigEndianU16(static_cast<uint16_t>(sizeof(session.protocol) + packet.size()));
  Bytes frame = out.BigEndianU16(static_cast<uint16_t>(session.protocol)).Append(packet).Take();
  ClampSegmentSize(MutableByteSpan(frame).last(packet.size()));
  return frame;
}

Result<size_t> UnwrapFrame(const efi::VelmoraPppoeData& session, MutableByteSpan frame) {
  ByteReader in(frame);
  auto header = TRY(in.Read<EthernetHeader>());
  if (header.type() != session.etherType || header.source != session.serverAddress) return Status::NotFound;
  if (TRY(in.U8()) != session.versionAndType || TRY(in.Read<efi::PppoeCode>()) != session.code) return Status::NotFound;
  if (TRY(in.U16()) != session.sessionId) return Status::NotFound;
  ByteReader payload(TRY(in.Bytes(TRY(in.BigEndianU16()))));
  if (efi::PppProtocol{TRY(payload.BigEndianU16())} != session.protocol) return Status::NotFound;

  header.SetType(efi::EtherType::Ipv4);
  CopyBytes(frame, BytesOf(header));
  const MutableByteSpan packet = frame.subspan(sizeof(header), payload.Remaining());
  CopyBytes(packet, payload.Rest());
  ClampSegmentSize(packet);
  return sizeof(header) + packet.size();
}

Result<Bytes> AnswerArp(const efi::VelmoraPppoeData& session, ByteSpan request) {
  auto arp = TRY(ByteReader(request).Read<ArpPacket>());
  // A station that asks for its own address only wants to hear that nobody else has it.
  if (arp.bigEndianOperation != kArpRequest || arp.senderIp == arp.targetIp) return Status::NotFound;
  arp.bigEndianOperation = kArpReply;
  arp.target = std::exchange(arp.sender, session.serverAddress);
  std::swap(arp.senderIp, arp.targetIp);
  EthernetHeader header{session.clientAddress, session.serverAddress, 0};
  header.SetType(efi::EtherType::Arp);
  return ByteWriter().Write(header).Write(arp).Take();
}

}  // namespace board
