// Cable mode: one exchange with the DHCP server of the local network.
#pragma once

#include "uefi/protocols/network.h"

namespace netupdate {

struct Lease {
  efi::Ipv4Address address;
  efi::Ipv4Address subnetMask;
  efi::Ipv4Address router;  // Zero when the server names none.
};

Result<Lease> AcquireLease(efi::Handle controller);

}  // namespace netupdate
