// The packets that all of PPP's control protocols share (RFC 1661), and the channel that they are sent through.
#pragma once

#include <functional>
#include <vector>

#include "uefi/byte_writer.h"
#include "uefi/platform/pppoe_session.h"

namespace netupdate {

using efi::PppProtocol;

struct PppPacket {
  uint8_t code;
  uint8_t identifier;
  ByteSpan data;
  ByteSpan whole;  // From the code on, without any padding.
};

// Takes what follows the protocol number.
Result<PppPacket> ParsePppPacket(ByteSpan bytes);

struct PppOption {
  uint8_t type;
  ByteSpan value;
};

Result<std::vector<PppOption>> ParsePppOptions(ByteSpan data);
void AppendOption(ByteWriter& options, uint8_t type, ByteSpan value);

class PppChannel {
 public:
  // Receives the payload of a session frame: the protocol number and the packet.
  using Sender = std::function<void(ByteSpan payload)>;

  explicit PppChannel(Sender send) : send_(std::move(send)) {}

  // Data beyond the MRU is cut off, which happens only to the copy of a rejected packet.
  void Send(PppProtocol protocol, uint8_t code, uint8_t identifier, ByteSpan data);
  uint8_t NextIdentifier() { return ++lastIdentifier_; }

 private:
  const Sender send_;
  uint8_t lastIdentifier_ = 0;
};

// Paces the repeats of one request, in the half-second ticks of the PPPoE timer.
class RestartTimer {
 public:
  // Counts a request. False when there have been too many.
  bool Start() {
    ticksLeft_ = kTicksToWait;
    return ++requests_ <= kMostRequests;
  }
  bool Expired() { return ticksLeft_ != 0 && --ticksLeft_ == 0; }
  void Reset() { *this = {}; }

 private:
  static constexpr int kTicksToWait = 4;
  static constexpr int kMostRequests = 10;

  int ticksLeft_ = 0;
  int requests_ = 0;
};

}  // namespace netupdate
