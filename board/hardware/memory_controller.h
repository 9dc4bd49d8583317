// The processor's memory controller as its registers show it: the timings and drive strengths that it was trained
// with at power-on, from the stored memory settings, and which channels have modules.
#pragma once

#include <map>
#include <optional>

#include "uefi/platform/memory_controller.h"
#include "uefi/platform/tuning_variables.h"

namespace board {

class MemoryControllerModel {
 public:
  // Nothing stored means every setting automatic.
  MemoryControllerModel(const std::optional<efi::MemorySettingsVariable>& stored,
                        std::array<bool, efi::kMemoryChannels> populated);

  // Its registers in the configuration window, by offset; nothing for an offset outside the controller.
  std::optional<uint32_t> Read(uint32_t offset) const;
  // Only the channel select and the fabric's address take writes; the trained registers are read-only.
  void Write(uint32_t offset, uint32_t value);

 private:
  static bool Owns(uint32_t offset);
  using Registers = std::map<uint32_t, uint32_t>;

  void Set(Registers& registers, uint32_t reg, uint32_t mask, uint8_t shift, uint32_t value);
  size_t SelectedChannel() const { return (channelSelect_ & efi::kChannelSelectBits) ? 1 : 0; }

  std::array<Registers, efi::kMemoryChannels> channels_;
  Registers fabric_;
  uint32_t channelSelect_ = 0;
  uint32_t fabricAddress_ = 0;
};

}  // namespace board
