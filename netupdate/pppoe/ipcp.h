// PPP's IP control protocol (RFC 1332, RFC 1877). We ask for zeros and take the addresses that the peer offers instead.
#pragma once

#include "netupdate/pppoe/negotiation.h"

namespace netupdate {

struct PppAddresses {
  efi::Ipv4Address own{};
  efi::Ipv4Address primaryDns{};
  efi::Ipv4Address secondaryDns{};
};

class Ipcp final : public Negotiation {
 public:
  Ipcp(PppChannel& channel, const PppAddresses& wanted) : Negotiation(channel, PppProtocol::Ipcp), addresses_(wanted) {}

  const PppAddresses& addresses() const { return addresses_; }

 private:
  Bytes OwnOptions() override;
  Result<Objections> CheckRequest(Options options) override;
  void TakeNak(Options options) override;
  bool TakeReject(Options options) override;

  // Null for an option that is not an address.
  efi::Ipv4Address* AddressOf(uint8_t option);

  PppAddresses addresses_;
  bool askPrimaryDns_ = true;
  bool askSecondaryDns_ = true;
};

}  // namespace netupdate
