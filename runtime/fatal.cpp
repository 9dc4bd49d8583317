#include "runtime/fatal.h"

#include <charconv>

#include "uefi/log.h"

namespace {

constexpr int kDeepestStack = 32;
constexpr uintptr_t kLargestFrame = 0x20000;

struct StackFrame {
  const StackFrame* caller;
  uintptr_t returnAddress;
};

// Nothing here allocates: memory may be what has failed.
void WriteAddress(uintptr_t address) {
  char digits[2 * sizeof(address)];
  WriteDiagnostic(" 0x");
  WriteDiagnostic({digits, std::to_chars(std::begin(digits), std::end(digits), address, 16).ptr});
}

// The base firmware keeps no frame pointers, so the chain ends in whatever its register held.
bool IsFrameAbove(const void* frame, const void* below) {
  const auto address = reinterpret_cast<uintptr_t>(frame);
  return address % alignof(StackFrame) == 0 && frame > below &&
         address - reinterpret_cast<uintptr_t>(below) < kLargestFrame;
}

}  // namespace

void FatalAt(std::string_view reason, uintptr_t instruction, uintptr_t framePointer) {
  asm volatile("cli");
  WriteDiagnostic("fatal: ");
  WriteDiagnostic(reason);
  WriteDiagnostic(" at");
  WriteAddress(instruction);
  const void* below = __builtin_frame_address(0);
  const auto* frame = reinterpret_cast<const StackFrame*>(framePointer);
  for (int depth = 0; depth < kDeepestStack && IsFrameAbove(frame, below); ++depth) {
    WriteAddress(frame->returnAddress - 1);  // Inside the call, not on the line after it.
    below = frame;
    frame = frame->caller;
  }
  WriteDiagnostic("\n");
  for (;;) asm volatile("hlt");
}

[[gnu::noinline]] void Fatal(std::string_view reason) {
  const auto* frame = static_cast<const StackFrame*>(__builtin_frame_address(0));
  FatalAt(reason, frame->returnAddress - 1, reinterpret_cast<uintptr_t>(frame->caller));
}
