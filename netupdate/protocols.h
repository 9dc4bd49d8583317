// The update client as the five protocols of uefi/platform/update_client.h, and what their callers share with them.
#pragma once

#include "netupdate/update_index.h"
#include "uefi/platform/update_client.h"

namespace netupdate {

struct NetworkProtocols {
  efi::NetDnsProtocol* dns;
  efi::NetHttpProtocol* http;
  efi::NetPppoeProtocol* pppoe;
  efi::NetCableProtocol* cable;
  efi::NetDownloadProtocol* download;
};

// Installs all five on one handle, the first time.
Result<NetworkProtocols> InstallNetworkProtocols();

struct NetAddresses {
  // The caller sets these two before DNSInit.
  efi::Ipv4Address station{};
  efi::Ipv4Address dnsServer{};
  // Written by a lookup, read by HTTPConnect.
  efi::Ipv4Address remoteIp{};
};

NetAddresses& Addresses();

// The DNS protocol has no member for this.
void CloseDnsInstance();

// What GetIdx has read on an instance.
const UpdateIndex& IndexOf(const efi::HttpInstance& instance);

// Why the last Discovery or Session of a PPPoE service failed, in words.
std::string_view PppoeFailureOf(const efi::PPPOEService& service);

// Why the last GetIdx or Download_File on an instance failed, in words; empty after a success. The protocols' callers
// see kHttpFailure for most causes.
std::string_view RequestFailureOf(const efi::HttpInstance& instance);

}  // namespace netupdate
