#include "tests/firmware/registers.h"

#include "tests/firmware/clock.h"
#include "uefi/protocol.h"

namespace fake {

Registers::Registers()
    : protocol_{Service<&Registers::Read>::Call, Service<&Registers::Write>::Call, Service<&Registers::Cpuid>::Call,
                Service<&Registers::ReadTimeStampCounter>::Call} {
  (void)InstallProtocol(protocol_);
}

std::vector<uint64_t> Registers::WritesTo(efi::AddressSpace space, uint64_t address) const {
  std::vector<uint64_t> values;
  for (const Access& write : writes) {
    if (write.space == space && write.address == address) values.push_back(write.value);
  }
  return values;
}

uint64_t Registers::Read(efi::AddressSpace space, uint64_t address, size_t) {
  const uint64_t stored = values_[{space, address}];
  return onRead ? onRead(space, address).value_or(stored) : stored;
}

void Registers::Write(efi::AddressSpace space, uint64_t address, size_t, uint64_t value) {
  Preset(space, address, value);
  const Access access{space, address, value};
  writes.push_back(access);
  if (onWrite) onWrite(access);
}

void Registers::Cpuid(uint32_t leaf, uint32_t, CpuidResult* result) { *result = cpuid[leaf]; }

uint64_t Registers::ReadTimeStampCounter() { return Clock::current->Now().count() * kTicksPerMicrosecond; }

}  // namespace fake
