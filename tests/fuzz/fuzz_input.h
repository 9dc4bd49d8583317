// Cuts a fuzzer's input into the packets of a conversation: each is a 16-bit size and that many bytes, and a size of
// zero stands for a tick of the protocol's timer.
#pragma once

#include <functional>

#include "uefi/byte_reader.h"

namespace fuzz {

inline void PlayConversation(ByteSpan input, const std::function<void(ByteSpan packet)>& receive,
                             const std::function<void()>& tick) {
  ByteReader in(input);
  while (const Result<uint16_t> size = in.U16()) {
    if (*size == 0) {
      tick();
      continue;
    }
    receive(in.Bytes(*size).ValueOr(in.Rest()));
  }
}

}  // namespace fuzz
