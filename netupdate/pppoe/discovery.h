// The discovery stage of PPPoE: finds an access concentrator that offers our service, and gets a session from it. It
// sees only frames and ticks, and knows nothing of the firmware.
#pragma once

#include <functional>
#include <string>

#include "netupdate/pppoe/pppoe_frame.h"

namespace netupdate {

class PppoeDiscovery {
 public:
  enum class State { Idle, PadiSent, PadrSent, Session, Ended };
  using Sender = std::function<void(const PppoeFrame&)>;

  PppoeDiscovery(const efi::EthernetAddress& own, std::string_view serviceName, Sender send);

  void Start();
  void Receive(const PppoeFrame& frame);
  // Repeats an unanswered request, five times at most.
  void Tick();
  // Tells the concentrator, if there is a session.
  void Terminate();

  State state() const { return state_; }
  ByteSpan acName() const { return acName_; }
  ByteSpan acCookie() const { return acCookie_; }

  // A frame of the session, addressed to the concentrator.
  PppoeFrame SessionFrame(ByteSpan payload) const;
  bool IsOfSession(const PppoeFrame& frame) const;

 private:
  void Enter(State state);
  void SendRequest();
  bool AnswersLastRequest(std::span<const Tag> tags) const;
  void ReceivePado(const PppoeFrame& frame, std::span<const Tag> tags);
  void ReceivePads(const PppoeFrame& frame, std::span<const Tag> tags);

  const efi::EthernetAddress own_;
  const Bytes serviceName_;
  const Sender send_;
  State state_ = State::Idle;
  int retries_ = 0;
  uint32_t hostUniq_ = 0;
  efi::EthernetAddress peer_ = efi::kEthernetBroadcast;
  uint16_t sessionId_ = 0;
  Bytes acName_;
  Bytes acCookie_;
};

}  // namespace netupdate
