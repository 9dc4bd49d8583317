#include "netupdate/pppoe/discovery.h"

#include <algorithm>
#include <optional>

namespace netupdate {
namespace {

using efi::PppoeCode;

constexpr int kMostRetries = 5;

std::optional<ByteSpan> LastTag(std::span<const Tag> tags, TagType type) {
  std::optional<ByteSpan> value;
  for (const Tag& tag : tags) {
    if (tag.type == type) value = tag.value;
  }
  return value;
}

bool IsError(const Tag& tag) { return tag.type >= TagType::ServiceNameError && tag.type <= TagType::GenericError; }

}  // namespace

PppoeDiscovery::PppoeDiscovery(const efi::EthernetAddress& own, std::string_view serviceName, Sender send)
    : own_(own), serviceName_(ToBytes(ElementBytes(serviceName))), send_(std::move(send)) {}

void PppoeDiscovery::Start() { Enter(State::PadiSent); }

void PppoeDiscovery::Enter(State state) {
  state_ = state;
  retries_ = 0;
  SendRequest();
}

void PppoeDiscovery::SendRequest() {
  const bool first = state_ == State::PadiSent;
  ++hostUniq_;
  std::vector<Tag> tags;
  if (first || !serviceName_.empty()) tags.push_back({TagType::ServiceName, serviceName_});
  tags.push_back({TagType::HostUniq, BytesOf(hostUniq_)});
  if (!acCookie_.empty()) tags.push_back({TagType::AcCookie, acCookie_});
  if (const auto payload = BuildTags(tags))
    send_({peer_, own_, first ? PppoeCode::Padi : PppoeCode::Padr, 0, *payload});
}

void PppoeDiscovery::Tick() {
  if (state_ != State::PadiSent && state_ != State::PadrSent) return;
  if (retries_++ < kMostRetries) return SendRequest();
  Terminate();
}

void PppoeDiscovery::Terminate() {
  if (state_ == State::Session) send_({peer_, own_, PppoeCode::Padt, sessionId_});
  state_ = State::Ended;
}

void PppoeDiscovery::Receive(const PppoeFrame& frame) {
  const auto tags = ParseTags(frame.payload);
  if (!tags || frame.destination == efi::kEthernetBroadcast) return;
  if (frame.code == PppoeCode::Pado && state_ == State::PadiSent) ReceivePado(frame, *tags);
  if (frame.code == PppoeCode::Pads && state_ == State::PadrSent) ReceivePads(frame, *tags);
  if (frame.code == PppoeCode::Padt && frame.sessionId != 0 && IsOfSession(frame)) state_ = State::Ended;
}

bool PppoeDiscovery::AnswersLastRequest(std::span<const Tag> tags) const {
  const auto hostUniq = LastTag(tags, TagType::HostUniq);
  return hostUniq && SameBytes(*hostUniq, BytesOf(hostUniq_)) && std::none_of(tags.begin(), tags.end(), IsError);
}

void PppoeDiscovery::ReceivePado(const PppoeFrame& frame, std::span<const Tag> tags) {
  const auto acName = LastTag(tags, TagType::AcName);
  const bool offersService = std::any_of(tags.begin(), tags.end(), [this](const Tag& tag) {
    return tag.type == TagType::ServiceName && SameBytes(tag.value, serviceName_);
  });
  if (frame.sessionId != 0 || !acName || !offersService || !AnswersLastRequest(tags)) return;
  peer_ = frame.source;
  acName_ = ToBytes(*acName);
  acCookie_ = ToBytes(LastTag(tags, TagType::AcCookie).value_or(ByteSpan()));
  Enter(State::PadrSent);
}

void PppoeDiscovery::ReceivePads(const PppoeFrame& frame, std::span<const Tag> tags) {
  const auto service = LastTag(tags, TagType::ServiceName);
  if (!service || !AnswersLastRequest(tags)) return;
  sessionId_ = frame.sessionId;
  state_ = State::Session;
  if (!serviceName_.empty() && !SameBytes(*service, serviceName_)) Terminate();
}

PppoeFrame PppoeDiscovery::SessionFrame(ByteSpan payload) const {
  return {peer_, own_, PppoeCode::Session, sessionId_, payload};
}

bool PppoeDiscovery::IsOfSession(const PppoeFrame& frame) const {
  return state_ == State::Session && frame.sessionId == sessionId_ && frame.source == peer_ &&
         frame.destination == own_;
}

}  // namespace netupdate
