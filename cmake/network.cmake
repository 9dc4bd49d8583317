# Where the online update goes. The host names are reserved for examples, which only the local network of `make run`
# and of the tests answers. The fallback DNS server is a public resolver, as a board's network needs one that answers
# when its own does not; the local networks answer at any address.
set(UPDATE_HOST updates.example.com CACHE STRING "The update server")
set(ALTERNATE_UPDATE_HOST updates.example.net CACHE STRING "The update server when FTMActiveFlag is other than 1")
set(UPDATE_INDEX_HOST index.example.com CACHE STRING "The host that GetIdxIPbyName looks up")
set(FALLBACK_DNS_SERVER 9.9.9.9 CACHE STRING "The DNS server for DHCP, and for when another one does not answer")
set(PPPOE_SERVICE_NAME BIOS CACHE STRING "The service asked of a PPPoE access concentrator")

string(REPLACE "." ", " fallback_dns_octets ${FALLBACK_DNS_SERVER})
file(CONFIGURE OUTPUT ${GENERATED}/netupdate/settings.h CONTENT [[
// Generated from cmake/network.cmake.
#pragma once

#include <string_view>

#include "uefi/protocols/network.h"

namespace netupdate {

inline constexpr std::string_view kUpdateHost = "@UPDATE_HOST@";
inline constexpr std::string_view kAlternateUpdateHost = "@ALTERNATE_UPDATE_HOST@";
inline constexpr std::string_view kUpdateIndexHost = "@UPDATE_INDEX_HOST@";
inline constexpr efi::Ipv4Address kFallbackDnsServer{@fallback_dns_octets@};
inline constexpr std::string_view kPppoeServiceName = "@PPPOE_SERVICE_NAME@";

}  // namespace netupdate
]] @ONLY)
