// Turns a processor fault, in any driver, into a fatal diagnostic with the call stack.
#include "runtime/entry.h"
#include "runtime/fatal.h"
#include "uefi/protocol.h"

namespace {

struct InterruptContext {
  uint8_t floatingPointAndSystemRegisters[672];
  uint64_t rip;
  uint64_t segments[6];
  uint64_t rdi;
  uint64_t rsi;
  uint64_t rbp;
};

struct ProcessorProtocol {
  static constexpr Guid kGuid = "26BACCB1-6F42-11D4-BCE7-0080C73C8881"_guid;
  using Handler = void(EFIAPI*)(intptr_t vector, InterruptContext* context);

  efi::UnusedService cacheAndInterruptControl[5];
  Status(EFIAPI* RegisterInterruptHandler)(ProcessorProtocol* self, intptr_t vector, Handler handler);
};

struct Fault {
  intptr_t vector;
  const char* name;
};

constexpr Fault kFaults[] = {
    {0, "division error"}, {3, "breakpoint"},  {6, "invalid instruction"},       {8, "double fault"},
    {12, "stack fault"},   {14, "page fault"}, {13, "general protection fault"},
};

void EFIAPI Report(intptr_t vector, InterruptContext* context) {
  for (const Fault& fault : kFaults) {
    if (fault.vector == vector) FatalAt(fault.name, context->rip, context->rbp);
  }
}

}  // namespace

Status ModuleMain() {
  auto* processor = Locate<ProcessorProtocol>();
  if (!processor) return Status::NotFound;
  for (const Fault& fault : kFaults) processor->RegisterInterruptHandler(processor, fault.vector, Report);
  return Status::Success;
}
