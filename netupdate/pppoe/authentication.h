// Logging in to the peer with PAP (RFC 1334) or with CHAP and MD5 (RFC 1994). We never ask the peer to log in.
#pragma once

#include <string_view>

#include "netupdate/pppoe/lcp.h"

namespace netupdate {

class Authentication {
 public:
  enum class State { Idle, Pending, Accepted, Refused };

  // Name and password have at most 255 bytes each.
  Authentication(PppChannel& channel, std::string_view name, std::string_view password);
  Authentication(const Authentication&) = delete;
  ~Authentication() { ForgetPassword(); }

  void Start(AuthMode mode);
  // Back to Idle, because the link is being negotiated anew.
  void Reset();
  void ReceivePap(const PppPacket& packet);
  void ReceiveChap(const PppPacket& packet);
  void Tick();
  void ForgetPassword();

  State state() const { return state_; }

 private:
  void SendPapRequest();
  Status SendChapResponse(const PppPacket& challenge);

  PppChannel& channel_;
  const Bytes name_;
  Bytes password_;
  AuthMode mode_ = AuthMode::None;
  State state_ = State::Idle;
  RestartTimer restart_;
};

}  // namespace netupdate
