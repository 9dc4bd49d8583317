// PPP's link control protocol: the frame size, the magic number, and how the peer wants us to log in.
#pragma once

#include "netupdate/pppoe/negotiation.h"

namespace netupdate {

enum class AuthMode { None, Chap, Pap };

class Lcp final : public Negotiation {
 public:
  using RandomSource = uint32_t (*)();

  Lcp(PppChannel& channel, RandomSource random) : Negotiation(channel, PppProtocol::Lcp), random_(random) {}

  // Takes the payload of a frame, from its protocol number on.
  void RejectProtocol(ByteSpan payload);

  AuthMode authMode() const { return authMode_; }

 private:
  Bytes OwnOptions() override;
  Result<Objections> CheckRequest(Options options) override;
  bool TakeReject(Options options) override;
  bool ReceiveOwnCode(const PppPacket& packet) override;

  Status CheckAuthentication(ByteSpan value, Objections& objections);
  uint32_t OtherMagicNumber() const;

  const RandomSource random_;
  bool sendMru_ = true;
  bool sendMagicNumber_ = true;
  uint32_t magicNumber_ = 0;
  AuthMode authMode_ = AuthMode::None;
};

}  // namespace netupdate
