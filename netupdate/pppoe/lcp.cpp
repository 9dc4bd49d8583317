#include "netupdate/pppoe/lcp.h"

#include "uefi/byte_reader.h"

namespace netupdate {
namespace {

enum LcpOption : uint8_t {
  kMru = 1,
  kAsyncControlMap = 2,
  kAuthenticationProtocol = 3,
  kMagicNumber = 5,
  kProtocolFieldCompression = 7,
  kAddressFieldCompression = 8,
  kFcsAlternatives = 9,
};

constexpr uint8_t kChapWithMd5 = 5;

ByteWriter ProtocolNumber(PppProtocol protocol) { return ByteWriter().BigEndianU16(static_cast<uint16_t>(protocol)); }

}  // namespace

void Lcp::RejectProtocol(ByteSpan payload) {
  // Most protocols have an identifier in this place, which the rejection repeats.
  constexpr size_t kIdentifierOffset = 3;
  Send(kProtocolReject, payload.size() > kIdentifierOffset ? payload[kIdentifierOffset] : 0, payload);
}

// The source changes only once a second, and zero is no magic number.
uint32_t Lcp::OtherMagicNumber() const {
  uint32_t number = random_();
  while (number == 0 || number == magicNumber_) ++number;
  return number;
}

Bytes Lcp::OwnOptions() {
  ByteWriter options;
  magicNumber_ = sendMagicNumber_ ? OtherMagicNumber() : 0;
  if (sendMru_) AppendOption(options, kMru, ByteWriter().BigEndianU16(efi::kPppoeMru).span());
  if (sendMagicNumber_) AppendOption(options, kMagicNumber, ByteWriter().BigEndianU32(magicNumber_).span());
  return options.Take();
}

Result<Negotiation::Objections> Lcp::CheckRequest(Options options) {
  Objections objections;
  authMode_ = AuthMode::None;
  for (const PppOption& option : options) {
    switch (option.type) {
      case kMru:
        if (option.value.size() != sizeof(uint16_t)) return Status::ProtocolError;
        break;
      case kAuthenticationProtocol:
        TRY(CheckAuthentication(option.value, objections));
        break;
      case kMagicNumber:
        if (option.value.size() != sizeof(uint32_t)) return Status::ProtocolError;
        if (*ByteReader(option.value).BigEndianU32() != magicNumber_) break;
        AppendOption(objections.naks, kMagicNumber, ByteWriter().BigEndianU32(OtherMagicNumber()).span());
        break;
      case kAsyncControlMap:
      case kProtocolFieldCompression:
      case kAddressFieldCompression:
      case kFcsAlternatives:
        break;
      default:
        AppendOption(objections.rejects, option.type, option.value);
    }
  }
  return objections;
}

Status Lcp::CheckAuthentication(ByteSpan value, Objections& objections) {
  ByteReader in(value);
  const PppProtocol protocol{TRY(in.BigEndianU16())};
  if (protocol == PppProtocol::Pap) {
    authMode_ = AuthMode::Pap;
  } else if (protocol != PppProtocol::Chap) {
    AppendOption(objections.naks, kAuthenticationProtocol, ProtocolNumber(PppProtocol::Pap).span());
  } else if (TRY(in.U8()) == kChapWithMd5) {
    authMode_ = AuthMode::Chap;
  } else {
    AppendOption(objections.naks, kAuthenticationProtocol, ProtocolNumber(PppProtocol::Chap).U8(kChapWithMd5).span());
  }
  return Status::Success;
}

bool Lcp::TakeReject(Options options) {
  for (const PppOption& option : options) {
    if (option.type == kMru) sendMru_ = false;
    if (option.type == kMagicNumber) sendMagicNumber_ = false;
  }
  return true;
}

bool Lcp::ReceiveOwnCode(const PppPacket& packet) {
  switch (packet.code) {
    case kCodeReject:
      Stop();
      return true;
    case kEchoRequest:
      if (ByteReader in(packet.data); Succeeded(in.Skip(sizeof(magicNumber_)))) {
        Send(kEchoReply, packet.identifier, ByteWriter().BigEndianU32(magicNumber_).Append(in.Rest()).span());
      }
      return true;
    case kEchoReply:
      return state() == State::Opened;
    default:
      return packet.code == kDiscardRequest;
  }
}

}  // namespace netupdate
