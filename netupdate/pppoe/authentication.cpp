#include "netupdate/pppoe/authentication.h"

#include <bearssl.h>

#include "uefi/byte_reader.h"

namespace netupdate {
namespace {

enum PapCode : uint8_t { kAuthenticateRequest = 1, kAuthenticateAck, kAuthenticateNak };
enum ChapCode : uint8_t { kChallenge = 1, kResponse, kSuccess, kFailure };

using Md5Digest = std::array<uint8_t, br_md5_SIZE>;

Md5Digest DigestOf(std::initializer_list<ByteSpan> pieces) {
  br_md5_context context;
  br_md5_init(&context);
  for (const ByteSpan piece : pieces) br_md5_update(&context, piece.data(), piece.size());
  Md5Digest digest;
  br_md5_out(&context, digest.data());
  Wipe(MutableBytesOf(context));
  return digest;
}

ByteWriter& AppendCounted(ByteWriter& out, ByteSpan field) {
  return out.U8(static_cast<uint8_t>(field.size())).Append(field);
}

}  // namespace

Authentication::Authentication(PppChannel& channel, std::string_view name, std::string_view password)
    : channel_(channel), name_(ToBytes(ElementBytes(name))), password_(ToBytes(ElementBytes(password))) {}

void Authentication::ForgetPassword() {
  Wipe(password_);
  password_.clear();
}

void Authentication::Start(AuthMode mode) {
  mode_ = mode;
  state_ = mode == AuthMode::None ? State::Accepted : State::Pending;
  if (mode == AuthMode::Pap) SendPapRequest();
}

void Authentication::Reset() {
  mode_ = AuthMode::None;
  state_ = State::Idle;
  restart_.Reset();
}

void Authentication::Tick() {
  if (state_ == State::Pending && restart_.Expired()) SendPapRequest();
}

void Authentication::SendPapRequest() {
  if (!restart_.Start()) return;
  ByteWriter out;
  // The password goes in last, so that no copy of it is left behind by the writer's growth.
  Bytes request = AppendCounted(AppendCounted(out, name_), password_).Take();
  channel_.Send(PppProtocol::Pap, kAuthenticateRequest, channel_.NextIdentifier(), request);
  Wipe(request);
}

void Authentication::ReceivePap(const PppPacket& packet) {
  if (mode_ != AuthMode::Pap || state_ != State::Pending) return;
  if (packet.code == kAuthenticateAck) state_ = State::Accepted;
  if (packet.code == kAuthenticateNak) state_ = State::Refused;
}

// The peer may challenge again at any time while the link is up.
void Authentication::ReceiveChap(const PppPacket& packet) {
  if (mode_ != AuthMode::Chap) return;
  if (packet.code == kChallenge) SendChapResponse(packet);
  if (packet.code == kSuccess) state_ = State::Accepted;
  if (packet.code == kFailure) state_ = State::Refused;
}

Status Authentication::SendChapResponse(const PppPacket& challenge) {
  ByteReader in(challenge.data);
  const ByteSpan value = TRY(in.Bytes(TRY(in.U8())));
  if (value.empty()) return Status::ProtocolError;
  ByteWriter response;
  AppendCounted(response, DigestOf({BytesOf(challenge.identifier), password_, value})).Append(name_);
  channel_.Send(PppProtocol::Chap, kResponse, challenge.identifier, response.span());
  return Status::Success;
}

}  // namespace netupdate
