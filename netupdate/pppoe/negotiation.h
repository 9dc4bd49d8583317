// The option negotiation of RFC 1661, which LCP and IPCP share. A subclass knows the options. We never close a link
// and never reopen a stopped one, so the standard's several states for that are one here.
#pragma once

#include <optional>

#include "netupdate/pppoe/ppp_packet.h"

namespace netupdate {

class Negotiation {
 public:
  enum class State { Initial, ReqSent, AckRcvd, AckSent, Opened, Stopped };

  Negotiation(const Negotiation&) = delete;
  virtual ~Negotiation() = default;

  // Answers the peer from now on, but asks for nothing yet.
  void Listen();
  void Open();
  // Back to Initial, because the layer below has gone down.
  void Reset();
  void Receive(const PppPacket& packet);
  void Tick();

  State state() const { return state_; }

 protected:
  enum Code : uint8_t {
    kConfigureRequest = 1,
    kConfigureAck,
    kConfigureNak,
    kConfigureReject,
    kTerminateRequest,
    kTerminateAck,
    kCodeReject,
    kProtocolReject,
    kEchoRequest,
    kEchoReply,
    kDiscardRequest,
  };

  // What we think of the peer's request. With neither, it is acknowledged.
  struct Objections {
    ByteWriter naks;
    ByteWriter rejects;
  };
  using Options = std::span<const PppOption>;

  Negotiation(PppChannel& channel, PppProtocol protocol) : channel_(channel), protocol_(protocol) {}

  virtual Bytes OwnOptions() = 0;
  // Fails for a malformed request, which is dropped.
  virtual Result<Objections> CheckRequest(Options options) = 0;
  virtual void TakeNak(Options) {}
  // False when we cannot do without one of the options.
  virtual bool TakeReject(Options options) = 0;
  // For the codes from Code-Reject up. False when the protocol does not know the code.
  virtual bool ReceiveOwnCode(const PppPacket&) { return false; }

  void Send(Code code, uint8_t identifier, ByteSpan data) { channel_.Send(protocol_, code, identifier, data); }
  // Tells the peer, if the negotiation had opened.
  void Stop();

 private:
  void SendRequest();
  // Sends a new request, whose acknowledgement is then outstanding.
  void Renegotiate();
  void EnterOpened();
  void ReceiveRequest(const PppPacket& packet);
  void ReceiveAnswer(const PppPacket& packet);
  void ReceiveTerminateRequest(const PppPacket& packet);

  PppChannel& channel_;
  const PppProtocol protocol_;
  State state_ = State::Initial;
  std::optional<uint8_t> requestIdentifier_;
  RestartTimer restart_;
};

}  // namespace netupdate
