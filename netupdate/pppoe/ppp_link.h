// A PPP link through its phases: link control, authentication, IP control. It sees only payloads and ticks, and knows
// nothing of the firmware. Each phase starts within the call that ends the one before, because the peer's first packet
// of the next may be right behind.
#pragma once

#include "netupdate/pppoe/authentication.h"
#include "netupdate/pppoe/ipcp.h"

namespace netupdate {

class PppLink {
 public:
  enum class State { Negotiating, Up, LcpFailed, LoginRefused, IpcpFailed };

  struct Settings {
    std::string_view name;
    std::string_view password;
    PppAddresses wanted = {};
  };

  PppLink(const Settings& settings, Lcp::RandomSource random, PppChannel::Sender send);

  // The peer's requests are answered even before this.
  void Open() { lcp_.Open(); }
  // Takes the payload of a session frame.
  void Receive(ByteSpan payload);
  void Tick();

  State state() const;
  bool HasFailed() const { return state() > State::Up; }
  const PppAddresses& addresses() const { return ipcp_.addresses(); }

 private:
  void Dispatch(PppProtocol protocol, const PppPacket& packet);
  void AdvancePhase();

  PppChannel channel_;
  Lcp lcp_;
  Authentication authentication_;
  Ipcp ipcp_;
};

}  // namespace netupdate
