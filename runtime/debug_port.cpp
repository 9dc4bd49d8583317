#include "uefi/log.h"

namespace {

constexpr uint16_t kDebugPort = 0x402;

}  // namespace

// Interrupts are held off so that a timer's line cannot land in the middle of another.
void WriteDiagnostic(std::string_view line) {
  const char* text = line.data();
  size_t size = line.size();
  asm volatile("pushf; cli; rep outsb; popf" : "+S"(text), "+c"(size) : "d"(kDebugPort) : "memory");
}
