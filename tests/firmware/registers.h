// The machine's registers: each reads what was last written or preset, and every write is recorded.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "tests/firmware/service.h"
#include "uefi/platform/hardware.h"

namespace fake {

class Registers : public Single<Registers> {
 public:
  struct Access {
    efi::AddressSpace space;
    uint64_t address;
    uint64_t value;

    friend bool operator==(const Access&, const Access&) = default;
  };

  static constexpr uint64_t kTicksPerMicrosecond = 1000;

  Registers();

  void Preset(efi::AddressSpace space, uint64_t address, uint64_t value) { values_[{space, address}] = value; }
  // The values written to one register, in order.
  std::vector<uint64_t> WritesTo(efi::AddressSpace space, uint64_t address) const;

  std::vector<Access> writes;
  std::map<uint32_t, CpuidResult> cpuid;
  // For a test that models a device. No value from onRead means the stored one.
  std::function<std::optional<uint64_t>(efi::AddressSpace, uint64_t address)> onRead;
  std::function<void(const Access&)> onWrite;

 private:
  uint64_t Read(efi::AddressSpace space, uint64_t address, size_t width);
  void Write(efi::AddressSpace space, uint64_t address, size_t width, uint64_t value);
  void Cpuid(uint32_t leaf, uint32_t subleaf, CpuidResult* result);
  uint64_t ReadTimeStampCounter();

  efi::HardwareAccess protocol_;
  std::map<std::pair<efi::AddressSpace, uint64_t>, uint64_t> values_;
};

}  // namespace fake
