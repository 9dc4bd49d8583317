// The 8-bit text of network protocols: blanks, decimal numbers and dotted addresses. A Take function consumes what it
// reads from the front of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uefi/bytes.h"
#include "uefi/protocols/network.h"

namespace netupdate {

inline std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Without blanks, tabs and line ends at either end.
std::string_view Trimmed(std::string_view text);

// The text before the separator, or all of it. The separator is consumed too.
std::string_view TakeUntil(std::string_view& text, std::string_view separator);

// Nothing without a digit, or when the number does not fit.
std::optional<uint64_t> TakeDecimal(std::string_view& text);

// Four numbers below 256 with dots between them. Blanks may come before, and anything after a blank.
std::optional<efi::Ipv4Address> ParseIpv4Text(std::string_view text);
std::string Ipv4Text(const efi::Ipv4Address& address);

}  // namespace netupdate
