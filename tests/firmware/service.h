// Turns a member function of a fake into the plain function that a firmware table holds.
#pragma once

#include <string>

#include "uefi/bytes.h"
#include "uefi/types.h"

namespace fake {

// Base of a fake that exists once per machine.
template <typename Fake>
class Single {
 public:
  Single() { current = static_cast<Fake*>(this); }
  Single(const Single&) = delete;
  ~Single() { current = nullptr; }

  static inline Fake* current = nullptr;
};

template <auto kMethod>
struct Service;

template <typename Fake, typename Return, typename... Arguments, Return (Fake::*kMethod)(Arguments...)>
struct Service<kMethod> {
  static Return EFIAPI Call(Arguments... arguments) { return (Fake::current->*kMethod)(arguments...); }

  // For a protocol, whose functions take the protocol first.
  template <typename Protocol>
  static Return EFIAPI Member(Protocol*, Arguments... arguments) {
    return Call(arguments...);
  }

  // For a fake that derives from its protocol and may exist many times.
  template <typename Protocol>
  static Return EFIAPI Own(Protocol* self, Arguments... arguments) {
    return (static_cast<Fake*>(self)->*kMethod)(arguments...);
  }
};

// Answers a call that passes a buffer and its size.
inline Status Answer(ByteSpan answer, size_t* size, void* buffer) {
  if (std::exchange(*size, answer.size()) < answer.size()) return Status::BufferTooSmall;
  CopyBytes({static_cast<uint8_t*>(buffer), answer.size()}, answer);
  return Status::Success;
}

template <typename Char>
ByteSpan WithNul(const std::basic_string<Char>& text) {
  return ByteSpanAt(text.c_str(), (text.size() + 1) * sizeof(Char));
}

// Ends the test program: the code under test broke a rule of the firmware, or waits for ever.
[[noreturn]] void Fault(const std::string& what);

}  // namespace fake
