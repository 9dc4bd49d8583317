#include "netupdate/pppoe/ppp_link.h"

#include "uefi/byte_reader.h"

namespace netupdate {
namespace {

// A peer that compresses the protocol field leaves out its high byte.
Result<PppProtocol> ReadProtocol(ByteReader& in) {
  if (TRY(in.Peek<uint8_t>()) == static_cast<uint16_t>(PppProtocol::Ipv4)) return PppProtocol{TRY(in.U8())};
  return PppProtocol{TRY(in.BigEndianU16())};
}

bool IsControlProtocol(PppProtocol protocol) {
  return protocol == PppProtocol::Lcp || protocol == PppProtocol::Pap || protocol == PppProtocol::Chap ||
         protocol == PppProtocol::Ipcp;
}

}  // namespace

PppLink::PppLink(const Settings& settings, Lcp::RandomSource random, PppChannel::Sender send)
    : channel_(std::move(send)),
      lcp_(channel_, random),
      authentication_(channel_, settings.name, settings.password),
      ipcp_(channel_, settings.wanted) {
  lcp_.Listen();
}

PppLink::State PppLink::state() const {
  if (authentication_.state() == Authentication::State::Refused) return State::LoginRefused;
  if (lcp_.state() == Negotiation::State::Stopped) return State::LcpFailed;
  if (ipcp_.state() == Negotiation::State::Stopped) return State::IpcpFailed;
  return ipcp_.state() == Negotiation::State::Opened ? State::Up : State::Negotiating;
}

void PppLink::Receive(ByteSpan payload) {
  ByteReader in(payload);
  const auto protocol = ReadProtocol(in);
  if (!protocol || *protocol == PppProtocol::Ipv4) return;  // The IP stack gets those through the board.
  if (!IsControlProtocol(*protocol)) return lcp_.RejectProtocol(payload);
  // After a failure, the peer is owed no more than the acknowledgement of its Terminate-Request.
  if (HasFailed() && *protocol != PppProtocol::Lcp) return;
  if (const auto packet = ParsePppPacket(in.Rest())) Dispatch(*protocol, *packet);
  AdvancePhase();
}

void PppLink::Dispatch(PppProtocol protocol, const PppPacket& packet) {
  if (protocol == PppProtocol::Lcp) lcp_.Receive(packet);
  if (protocol == PppProtocol::Pap) authentication_.ReceivePap(packet);
  if (protocol == PppProtocol::Chap) authentication_.ReceiveChap(packet);
  if (protocol == PppProtocol::Ipcp) ipcp_.Receive(packet);
}

void PppLink::Tick() {
  if (HasFailed()) return;
  lcp_.Tick();
  authentication_.Tick();
  ipcp_.Tick();
  AdvancePhase();
}

void PppLink::AdvancePhase() {
  // The password is kept until the link fails or the session ends: CHAP challenges again while the link is up, and a
  // peer that negotiates the link anew (RFC 1661 allows it in Opened) is owed PAP again.
  if (HasFailed()) return authentication_.ForgetPassword();
  if (lcp_.state() != Negotiation::State::Opened) {
    authentication_.Reset();
    ipcp_.Reset();
    return;
  }
  if (authentication_.state() == Authentication::State::Idle) authentication_.Start(lcp_.authMode());
  if (authentication_.state() != Authentication::State::Accepted) return;
  if (ipcp_.state() == Negotiation::State::Initial) ipcp_.Open();
}

}  // namespace netupdate
