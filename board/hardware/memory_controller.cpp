#include "board/hardware/memory_controller.h"

#include <algorithm>

namespace board {
namespace {

using efi::BoardPrompt;

// Device 0x18 of bus 0: the controller's functions.
constexpr uint32_t kControllerFirst = efi::ConfigurationOffset(0, 0x18, 0, 0);
constexpr uint32_t kControllerEnd = efi::ConfigurationOffset(0, 0x19, 0, 0);
constexpr uint32_t kChipSelectEnabled = 1;

// What the controller trains to when a setting is automatic: the modules' standard timings at 2666 MHz.
struct Standard {
  BoardPrompt key;
  uint32_t value;
};
constexpr Standard kStandardTimings[] = {
    {BoardPrompt::CasLatency, 19},
    {BoardPrompt::RasToCasRead, 19},
    {BoardPrompt::RasToCasWrite, 19},
    {BoardPrompt::RasPrecharge, 19},
    {BoardPrompt::RasActive, 43},
    {BoardPrompt::RowCycle, 61},
    {BoardPrompt::RefreshCycle, 467},
    {BoardPrompt::ActivateToActivateShort, 4},
    {BoardPrompt::ActivateToActivateLong, 7},
    {BoardPrompt::FourActivateWindow, 28},
    {BoardPrompt::WriteToReadShort, 4},
    {BoardPrompt::WriteToReadLong, 10},
    {BoardPrompt::WriteRecovery, 20},
    {BoardPrompt::ReadToPrecharge, 10},
    {BoardPrompt::CasWriteLatency, 14},
    {BoardPrompt::ClockEnable, 7},
    {BoardPrompt::CommandRate, 1},
    {BoardPrompt::ClockDriveStrength, 24},
    {BoardPrompt::AddressDriveStrength, 24},
    {BoardPrompt::ChipSelectDriveStrength, 24},
    {BoardPrompt::ClockEnableDriveStrength, 24},
    {BoardPrompt::DataDriveStrength, 48},
    {BoardPrompt::StrobeDriveStrength, 48},
    {BoardPrompt::ProcessorTermination, 80},
};

// The setting behind each key, 0 for automatic.
uint32_t StoredValue(const efi::MemorySettingsVariable& stored, BoardPrompt key) {
  const efi::MemoryTimings& timings = stored.timings;
  const efi::MemoryDriveStrengths& drives = stored.driveStrengths;
  switch (key) {
    case BoardPrompt::CasLatency:
      return timings.casLatency;
    case BoardPrompt::RasToCasRead:
      return timings.rasToCasRead;
    case BoardPrompt::RasToCasWrite:
      return timings.rasToCasWrite;
    case BoardPrompt::RasPrecharge:
      return timings.rasPrecharge;
    case BoardPrompt::RasActive:
      return timings.rasActive;
    case BoardPrompt::RowCycle:
      return timings.rowCycle;
    case BoardPrompt::RefreshCycle:
      return timings.refreshCycle;
    case BoardPrompt::ActivateToActivateShort:
      return timings.activateToActivateShort;
    case BoardPrompt::ActivateToActivateLong:
      return timings.activateToActivateLong;
    case BoardPrompt::FourActivateWindow:
      return timings.fourActivateWindow;
    case BoardPrompt::WriteToReadShort:
      return timings.writeToReadShort;
    case BoardPrompt::WriteToReadLong:
      return timings.writeToReadLong;
    case BoardPrompt::WriteRecovery:
      return timings.writeRecovery;
    case BoardPrompt::ReadToPrecharge:
      return timings.readToPrecharge;
    case BoardPrompt::CasWriteLatency:
      return timings.casWriteLatency;
    case BoardPrompt::ClockEnable:
      return timings.clockEnable;
    case BoardPrompt::CommandRate:
      return timings.commandRate;
    case BoardPrompt::ClockDriveStrength:
      return drives.clock;
    case BoardPrompt::AddressDriveStrength:
      return drives.addressAndCommand;
    case BoardPrompt::ChipSelectDriveStrength:
      return drives.chipSelect;
    case BoardPrompt::ClockEnableDriveStrength:
      return drives.clockEnable;
    case BoardPrompt::DataDriveStrength:
      return drives.data;
    case BoardPrompt::StrobeDriveStrength:
      return drives.strobe;
    case BoardPrompt::ProcessorTermination:
      return drives.termination;
    default:
      return 0;
  }
}

uint32_t TrainedValue(const std::optional<efi::MemorySettingsVariable>& stored, BoardPrompt key) {
  if (const uint32_t chosen = stored ? StoredValue(*stored, key) : 0) return chosen;
  const auto standard = std::find_if(std::begin(kStandardTimings), std::end(kStandardTimings),
                                     [key](const Standard& entry) { return entry.key == key; });
  return standard == std::end(kStandardTimings) ? 0 : standard->value;
}

// A resistance that the field cannot encode keeps the standard one.
std::optional<uint32_t> DriveCode(const efi::DriveStrengthField& field, uint32_t ohms) {
  for (const efi::DriveStrengthCode& code : efi::DriveStrengthCodes(field)) {
    if (code.tenthsOfOhms == ohms * 10 && (code.code & field.mask) == code.code) return code.code;
  }
  return std::nullopt;
}

}  // namespace

MemoryControllerModel::MemoryControllerModel(const std::optional<efi::MemorySettingsVariable>& stored,
                                             std::array<bool, efi::kMemoryChannels> populated) {
  for (size_t channel = 0; channel < efi::kMemoryChannels; ++channel) {
    if (!populated[channel]) continue;
    Registers& registers = channels_[channel];
    for (uint32_t base : efi::kChipSelectBases) registers[base] = kChipSelectEnabled;
    for (const efi::TimingField& field : efi::kWindowTimingFields) {
      const uint32_t value = TrainedValue(stored, field.key) - field.bias;
      // A register that holds both channels' values is the same in both views.
      for (uint8_t shift : field.shifts) Set(registers, field.reg, field.mask, shift, value);
    }
  }
  for (const efi::DriveStrengthField& field : efi::kDriveStrengthFields) {
    const auto code = DriveCode(field, TrainedValue(stored, field.key));
    fabric_[field.address] = code.value_or(*DriveCode(field, TrainedValue(std::nullopt, field.key)));
  }
}

void MemoryControllerModel::Set(Registers& registers, uint32_t reg, uint32_t mask, uint8_t shift, uint32_t value) {
  uint32_t& word = registers[reg];
  word = (word & ~(mask << shift)) | (value & mask) << shift;
}

bool MemoryControllerModel::Owns(uint32_t offset) { return offset >= kControllerFirst && offset < kControllerEnd; }

std::optional<uint32_t> MemoryControllerModel::Read(uint32_t offset) const {
  if (!Owns(offset)) return std::nullopt;
  if (offset == efi::kChannelSelect) return channelSelect_;
  if (offset == efi::kFabricAddress) return fabricAddress_ | efi::kFabricReady;
  if (offset == efi::kFabricData) {
    const auto value = fabric_.find(fabricAddress_);
    return value == fabric_.end() ? 0 : value->second;
  }
  const Registers& registers = channels_[SelectedChannel()];
  const auto value = registers.find(offset);
  return value == registers.end() ? 0 : value->second;
}

void MemoryControllerModel::Write(uint32_t offset, uint32_t value) {
  if (offset == efi::kChannelSelect) {
    channelSelect_ = value;
  } else if (offset == efi::kFabricAddress) {
    fabricAddress_ = value & ~efi::kFabricReady;
  }
}

}  // namespace board
