#include "netupdate/pppoe/negotiation.h"

namespace netupdate {

void Negotiation::Listen() {
  if (state_ == State::Initial) state_ = State::ReqSent;
}

void Negotiation::Open() {
  Listen();
  if (state_ != State::Stopped) SendRequest();
}

void Negotiation::Reset() {
  state_ = State::Initial;
  requestIdentifier_.reset();
  restart_.Reset();
}

void Negotiation::Stop() {
  if (state_ == State::Opened) Send(kTerminateRequest, channel_.NextIdentifier(), {});
  state_ = State::Stopped;
}

void Negotiation::Tick() {
  if (state_ != State::Stopped && restart_.Expired()) Renegotiate();
}

void Negotiation::SendRequest() {
  if (!restart_.Start()) return Stop();
  requestIdentifier_ = channel_.NextIdentifier();
  Send(kConfigureRequest, *requestIdentifier_, OwnOptions());
}

void Negotiation::Renegotiate() {
  if (state_ != State::AckSent) state_ = State::ReqSent;
  SendRequest();
}

void Negotiation::EnterOpened() {
  state_ = State::Opened;
  restart_.Reset();
}

void Negotiation::Receive(const PppPacket& packet) {
  if (state_ == State::Initial) return;
  if (packet.code == kTerminateRequest) return ReceiveTerminateRequest(packet);
  if (state_ == State::Stopped) return;
  switch (packet.code) {
    case kConfigureRequest:
      return ReceiveRequest(packet);
    case kConfigureAck:
    case kConfigureNak:
    case kConfigureReject:
      return ReceiveAnswer(packet);
    case kTerminateAck:
      if (state_ == State::AckRcvd) state_ = State::ReqSent;
      if (state_ == State::Opened) Renegotiate();
      return;
    default:
      if (!ReceiveOwnCode(packet)) Send(kCodeReject, packet.identifier, packet.whole);
  }
}

void Negotiation::ReceiveRequest(const PppPacket& packet) {
  const auto options = ParsePppOptions(packet.data);
  if (!options) return;
  const auto objections = CheckRequest(*options);
  if (!objections) return;
  if (state_ == State::Opened) Renegotiate();

  if (objections->naks.size() == 0 && objections->rejects.size() == 0) {
    Send(kConfigureAck, packet.identifier, packet.data);
    if (state_ == State::AckRcvd) return EnterOpened();
    state_ = State::AckSent;
    return;
  }
  const bool nak = objections->naks.size() != 0;
  Send(nak ? kConfigureNak : kConfigureReject, packet.identifier,
       (nak ? objections->naks : objections->rejects).span());
  if (state_ == State::AckSent) state_ = State::ReqSent;
}

void Negotiation::ReceiveAnswer(const PppPacket& packet) {
  const auto options = ParsePppOptions(packet.data);
  // A late answer to a request that has been repeated since says nothing about the current one.
  if (!options || packet.identifier != requestIdentifier_) return;
  if (packet.code == kConfigureAck && state_ == State::AckSent) return EnterOpened();
  if (packet.code == kConfigureAck && state_ == State::ReqSent) {
    state_ = State::AckRcvd;
    return;
  }
  if (packet.code == kConfigureNak) TakeNak(*options);
  if (packet.code == kConfigureReject && !TakeReject(*options)) return Stop();
  Renegotiate();
}

void Negotiation::ReceiveTerminateRequest(const PppPacket& packet) {
  Send(kTerminateAck, packet.identifier, packet.data);
  state_ = state_ == State::Opened || state_ == State::Stopped ? State::Stopped : State::ReqSent;
}

}  // namespace netupdate
