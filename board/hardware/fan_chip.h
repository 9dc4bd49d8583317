// The hardware-monitor chip's fan control as the setup programs it: its two banks of registers, and the duty that each
// header's curve gives at a temperature. Every write takes effect at once.
#pragma once

#include <array>
#include <optional>

#include "uefi/platform/fan_chip.h"

namespace board {

class FanChip {
 public:
  // At power-on each header runs on a gentle curve of its own.
  FanChip();

  // Nothing for a bank that the chip does not have.
  std::optional<uint8_t> Read(uint8_t bank, uint8_t index) const;
  bool Write(uint8_t bank, uint8_t index, uint8_t value);

  // Out of efi::kFullDuty.
  uint32_t DutyAt(size_t header, int temperature) const;

 private:
  static constexpr size_t kRegisters = 256;
  using Bank = std::array<uint8_t, kRegisters>;

  Bank* Find(uint8_t bank);
  const Bank* Find(uint8_t bank) const { return const_cast<FanChip*>(this)->Find(bank); }

  Bank curves_{};
  Bank bends_{};
};

}  // namespace board
