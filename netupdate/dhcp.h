// Cable mode: one exchange with the DHCP server of the local network.
#pragma once

#include "uefi/protocols/network.h"
#include "uefi/services.h"

namespace netupdate {

// A DISCOVER goes out at 0, 4 and 12 s, and the last is given 16 s: without an offer by then, there is no server.
inline constexpr auto kOfferLimit = 28s;
// The whole exchange, the request after a late offer included.
inline constexpr auto kLeaseLimit = 30s;

struct Lease {
  efi::Ipv4Address address;
  efi::Ipv4Address subnetMask;
  efi::Ipv4Address router;  // Zero when the server names none.
};

// Timeout when no server offered an address within kOfferLimit, NoMapping when one offered but no lease came of it.
Result<Lease> AcquireLease(efi::Handle controller);

}  // namespace netupdate
