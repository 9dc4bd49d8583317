#include <algorithm>

#include "uefi/log.h"

namespace {

constexpr uint16_t kDebugPort = 0x402;
// Beside each line, the time stamp counter as it was when the line was written: eight bytes, low byte first, one
// record for each line. A benchmark reads guest time off it; where nothing listens, the bytes go nowhere.
constexpr uint16_t kClockPort = 0x403;

}  // namespace

// Interrupts are held off so that a timer's line cannot land between another and its time stamps.
void WriteDiagnostic(std::string_view line) {
  auto lines = static_cast<size_t>(std::count(line.begin(), line.end(), '\n'));
  const char* text = line.data();
  size_t size = line.size();
  uint64_t stamp = 0;
  asm volatile(
      "pushf; cli\n\t"
      "rdtsc\n\t"
      "movl %%eax, (%[stamp]); movl %%edx, 4(%[stamp])\n\t"
      "movw %[clockPort], %%dx\n\t"
      "1: test %[lines], %[lines]; jz 2f\n\t"
      "movq %[stamp], %%rsi; movl %[stampSize], %%ecx; rep outsb\n\t"
      "dec %[lines]; jmp 1b\n\t"
      "2: movq %[text], %%rsi; movq %[size], %%rcx; movw %[debugPort], %%dx; rep outsb\n\t"
      "popf"
      : [lines] "+r"(lines)
      : [stamp] "r"(&stamp), [text] "r"(text), [size] "r"(size), [clockPort] "i"(kClockPort),
        [debugPort] "i"(kDebugPort), [stampSize] "i"(sizeof(stamp))
      : "rax", "rcx", "rdx", "rsi", "memory", "cc");
}
