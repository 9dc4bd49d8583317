// The PPPoE session that the update client has brought up. The board wraps the IP stack's frames by it.
#pragma once

#include "uefi/protocols/network.h"

namespace efi {

inline constexpr uint8_t kPppoeVersionAndType = 0x11;
inline constexpr uint16_t kPppoeMru = 1492;

enum class PppoeCode : uint8_t { Session = 0x00, Pado = 0x07, Padi = 0x09, Padr = 0x19, Pads = 0x65, Padt = 0xA7 };
enum class PppProtocol : uint16_t { Ipv4 = 0x0021, Ipcp = 0x8021, Lcp = 0xC021, Pap = 0xC023, Chap = 0xC223 };

struct VelmoraPppoeData {
  static constexpr Guid kGuid = "A9ED37BF-4A20-469B-86C2-B90FB6F3F7F4"_guid;

  Boolean valid;
  EthernetAddress clientAddress;
  EthernetAddress serverAddress;
  uint8_t reserved;
  EtherType etherType;
  uint8_t versionAndType;
  PppoeCode code;
  uint16_t sessionId;  // The only number here that is in network byte order.
  PppProtocol protocol;
};
static_assert(sizeof(VelmoraPppoeData) == 22 && offsetof(VelmoraPppoeData, sessionId) == 18);

}  // namespace efi
