// The query for a host's IPv4 address, and its reply (RFC 1035).
#pragma once

#include <string_view>

#include "uefi/bytes.h"
#include "uefi/protocols/network.h"

namespace netupdate {

inline constexpr uint16_t kDnsPort = 53;

// InvalidParameter for a name with an empty label, a label above 31 characters, or more than 110 in all.
Result<Bytes> BuildDnsQuery(uint16_t transactionId, std::string_view host);

// The first address in a reply to `query`. NotFound when it has none.
Result<efi::Ipv4Address> ParseDnsReply(ByteSpan reply, ByteSpan query);

}  // namespace netupdate
