#include "netupdate/pppoe/ipcp.h"

namespace netupdate {
namespace {

enum IpcpOption : uint8_t { kIpAddress = 3, kPrimaryDns = 129, kSecondaryDns = 131 };

}  // namespace

efi::Ipv4Address* Ipcp::AddressOf(uint8_t option) {
  if (option == kIpAddress) return &addresses_.own;
  if (option == kPrimaryDns) return &addresses_.primaryDns;
  return option == kSecondaryDns ? &addresses_.secondaryDns : nullptr;
}

Bytes Ipcp::OwnOptions() {
  ByteWriter options;
  AppendOption(options, kIpAddress, addresses_.own);
  if (askPrimaryDns_) AppendOption(options, kPrimaryDns, addresses_.primaryDns);
  if (askSecondaryDns_) AppendOption(options, kSecondaryDns, addresses_.secondaryDns);
  return options.Take();
}

Result<Negotiation::Objections> Ipcp::CheckRequest(Options options) {
  Objections objections;
  for (const PppOption& option : options) {
    efi::Ipv4Address* address = AddressOf(option.type);
    if (address && option.value.size() != address->size()) return Status::ProtocolError;
    if (option.type == kIpAddress) continue;  // The peer's own, which we have no use for.
    // With zeros the peer asks us for a DNS server.
    if (address && !SameBytes(option.value, efi::Ipv4Address{})) {
      CopyBytes(*address, option.value);
    } else {
      AppendOption(objections.rejects, option.type, option.value);
    }
  }
  return objections;
}

void Ipcp::TakeNak(Options options) {
  for (const PppOption& option : options) {
    efi::Ipv4Address* address = AddressOf(option.type);
    if (address && option.value.size() == address->size()) CopyBytes(*address, option.value);
  }
}

bool Ipcp::TakeReject(Options options) {
  for (const PppOption& option : options) {
    if (option.type == kIpAddress) return false;
    if (option.type == kPrimaryDns) askPrimaryDns_ = false;
    if (option.type == kSecondaryDns) askSecondaryDns_ = false;
  }
  return true;
}

}  // namespace netupdate
