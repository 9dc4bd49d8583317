#include "board/network/pppoe_framing.h"

#include "tests/firmware/fixture.h"
#include "uefi/byte_reader.h"

namespace board {
namespace {

constexpr efi::EthernetAddress kClient{2, 0, 0, 0, 0, 1}, kServer{2, 0, 0, 0, 0, 2};
constexpr size_t kIpHeaderSize = 20, kFramingSize = 22;

efi::VelmoraPppoeData Session(efi::EthernetAddress client, efi::EthernetAddress server) {
  return {true, client, server, 0, efi::EtherType::PppoeSession, 0x11, {}, 0x3412, efi::PppProtocol::Ipv4};
}

Bytes Syn(const Bytes& options) {
  Bytes packet = {0x45, 0, 0, 48, 0, 0, 0, 0, 64, 6, 0, 0, 10,   0, 0,    1,    10,   0,    0, 2,
                  0,    1, 0, 80, 0, 0, 0, 1, 0,  0, 0, 0, 0x70, 2, 0xFF, 0xFF, 0xFF, 0xFC, 0, 0};
  packet.insert(packet.end(), options.begin(), options.end());
  return packet;
}

uint32_t TcpSum(ByteSpan packet) {
  uint32_t sum = 0;
  for (ByteReader in(packet.subspan(kIpHeaderSize)); const auto word = in.BigEndianU16();) sum += *word;
  return sum % 0xFFFF;
}

TEST(PppoeFraming, SegmentSizeIsClampedAndTheChecksumFollows) {
  const std::pair<Bytes, Bytes> kCases[] = {
      {{2, 4, 0x05, 0xB4, 0, 0, 0, 0}, {2, 4, 0x05, 0xAC, 0, 0, 0, 0}},
      {{3, 3, 7, 2, 4, 0xFF, 0xFF, 1}, {3, 3, 7, 2, 4, 0x05, 0xAC, 1}},
      {{2, 4, 0x02, 0x18, 0, 0, 0, 0}, {2, 4, 0x02, 0x18, 0, 0, 0, 0}},
      {{3, 0, 2, 4, 0x05, 0xB4, 0, 0}, {3, 0, 2, 4, 0x05, 0xB4, 0, 0}},
      {{1, 1, 1, 1, 1, 2, 4, 0xFF}, {1, 1, 1, 1, 1, 2, 4, 0xFF}},
  };
  for (const auto& [options, expected] : kCases) {
    const Bytes frame = *WrapPacket(Session(kClient, kServer), Syn(options));
    EXPECT_EQ(ToBytes(ByteSpan(frame).last(options.size())), expected);
    EXPECT_EQ(TcpSum(ByteSpan(frame).subspan(kFramingSize)), TcpSum(Syn(options)));
  }
}

TEST(PppoeFraming, OnlyTheSessionsOwnIpFramesAreUnwrapped) {
  const Bytes packet = Syn(Bytes(8)), fromServer = *WrapPacket(Session(kServer, kClient), packet);
  Bytes frame = fromServer;
  frame.resize(100);  // Ethernet's padding.
  frame.resize(*UnwrapFrame(Session(kClient, kServer), frame));
  EXPECT_EQ(ToBytes(ByteSpan(frame).subspan(sizeof(EthernetHeader))), packet);

  // The source, the type, the version, the code, the session, the length and the protocol.
  for (const size_t offset : {6, 13, 14, 15, 17, 18, 20}) {
    frame = fromServer;
    ++frame[offset];
    const Bytes before = frame;
    EXPECT_FALSE(UnwrapFrame(Session(kClient, kServer), frame)) << offset;
    EXPECT_EQ(frame, before);
  }
}

}  // namespace
}  // namespace board
