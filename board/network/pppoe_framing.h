// What the IP stack's Ethernet frames become while a PPPoE session is up. The stack knows nothing of the session.
#pragma once

#include "uefi/bytes.h"
#include "uefi/platform/pppoe_session.h"

namespace board {

struct EthernetHeader {
  efi::EtherType type() const { return efi::EtherType{__builtin_bswap16(bigEndianType)}; }
  void SetType(efi::EtherType type) { bigEndianType = __builtin_bswap16(static_cast<uint16_t>(type)); }

  efi::EthernetAddress destination;
  efi::EthernetAddress source;
  uint16_t bigEndianType;
} __attribute__((packed));
static_assert(sizeof(EthernetHeader) == 14);

// The session frame that carries an IPv4 packet. BadBufferSize when the packet is too large for the session.
Result<Bytes> WrapPacket(const efi::VelmoraPppoeData& session, ByteSpan packet);

// Turns a frame of the session that carries IPv4 into a plain IPv4 frame, in place, and returns its size. Fails for
// any other frame, which is left as it is.
Result<size_t> UnwrapFrame(const efi::VelmoraPppoeData& session, MutableByteSpan frame);

// The link has only one other end, so the frame that answers an ARP request always names the access concentrator.
Result<Bytes> AnswerArp(const efi::VelmoraPppoeData& session, ByteSpan request);

}  // namespace board
