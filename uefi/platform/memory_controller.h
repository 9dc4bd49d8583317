// The registers of the processor's memory controller and of its chipset that the board documents: where each memory
// timing and drive strength can be read back, and the straps that say how the M.2 slot is wired. The board's model of
// its hardware answers them, and the setup's readouts read them.
#pragma once

#include <array>
#include <span>

#include "uefi/platform/board_forms.h"
#include "uefi/platform/hardware.h"
#include "uefi/types.h"

namespace efi {

// PCI configuration space as memory: bus << 20 | device << 15 | function << 12 | offset.
inline constexpr PhysicalAddress kConfigurationWindow = 0xF8000000;
inline constexpr uint64_t kConfigurationWindowSize = 0x4000000;
inline constexpr unsigned kWindowBusShift = 20;
inline constexpr unsigned kWindowDeviceShift = 15;
inline constexpr unsigned kWindowFunctionShift = 12;
// Each function's registers, below the next function's.
inline constexpr uint32_t kWindowRegisterMask = (1u << kWindowFunctionShift) - 1;

constexpr uint32_t ConfigurationOffset(uint8_t bus, uint8_t device, uint8_t function, uint16_t offset) {
  return uint32_t{bus} << kWindowBusShift | uint32_t{device} << kWindowDeviceShift |
         uint32_t{function} << kWindowFunctionShift | offset;
}

// The function that a window offset falls in, with the low byte of its register.
constexpr PciAddress ConfigurationAddress(uint32_t offset) {
  return {static_cast<uint8_t>(offset >> kWindowBusShift),
          static_cast<uint8_t>(offset >> kWindowDeviceShift & PciAddress::kDeviceMask),
          static_cast<uint8_t>(offset >> kWindowFunctionShift & PciAddress::kFunctionMask),
          static_cast<uint8_t>(offset)};
}

enum class MemoryChannel : uint8_t { A, B };
inline constexpr size_t kMemoryChannels = 2;

// Which platform the board carries, in the low bits of its platform code register; kPlatformCodeFlag is a second
// output of the same byte. Code 1 reads the timings through the configuration window, codes 2 and 3 through the
// system-management network, whose two channels they number the other way round.
enum class PlatformCode : uint8_t { Unknown, Window = 1, NetworkChannelBFirst = 2, NetworkChannelAFirst = 3 };
inline constexpr uint8_t kPlatformCodeMask = 0x0F;
inline constexpr uint8_t kPlatformCodeFlag = 0x80;

// Offsets in the configuration window. The channel select's low bits pick the channel whose registers the window
// shows; a chip-select base that is not zero says that the channel has a module.
inline constexpr uint32_t kChannelSelect = 0xC110C;
inline constexpr uint32_t kChannelSelectBits = 0x7;
inline constexpr uint32_t kChipSelectBases[] = {0xC2040, 0xC2048};

// The data fabric's registers are reached through an address and a data register. The address register's flag is set
// once the data register holds the value.
inline constexpr uint32_t kFabricAddress = 0xC2098;
inline constexpr uint32_t kFabricData = 0xC209C;
inline constexpr uint32_t kFabricReady = 1u << 31;

// The system-management network, through an index and a data register in the configuration window.
inline constexpr uint32_t kNetworkIndex = 0xB8;
inline constexpr uint32_t kNetworkData = 0xBC;
// The channels' register blocks, and in each the register whose low bits are zero on a channel without modules.
inline constexpr uint32_t kNetworkChannelBlocks[] = {0x50000, 0x150000};
inline constexpr uint32_t kNetworkChannelPresence = 0x200;
inline constexpr uint32_t kNetworkPresenceMask = 0x7F;

// A value of a register, in the window or the network: (register >> shift) & mask, and bias added for the text. Some
// registers hold both channels' values, at a shift of each.
struct TimingField {
  BoardPrompt key;
  uint32_t reg;
  uint32_t mask;
  std::array<uint8_t, kMemoryChannels> shifts;
  uint8_t bias = 0;
};

inline constexpr TimingField kWindowTimingFields[] = {
    {BoardPrompt::CasLatency, 0xC2200, 0x1F, {0, 0}},
    {BoardPrompt::RasActive, 0xC2200, 0x7F, {8, 8}},
    {BoardPrompt::RasToCasRead, 0xC2200, 0x3F, {16, 16}},
    {BoardPrompt::RasToCasWrite, 0xC2200, 0x3F, {24, 24}},
    {BoardPrompt::RowCycle, 0xC2204, 0xFF, {0, 0}},
    {BoardPrompt::RasPrecharge, 0xC2204, 0x3F, {16, 16}},
    {BoardPrompt::ReadToPrecharge, 0xC2204, 0x1F, {24, 24}},
    {BoardPrompt::ActivateToActivateShort, 0xC2208, 0x1F, {0, 0}},
    {BoardPrompt::ActivateToActivateLong, 0xC2208, 0x1F, {8, 8}},
    {BoardPrompt::FourActivateWindow, 0xC220C, 0x7F, {0, 0}},
    {BoardPrompt::WriteToReadShort, 0xC2210, 0x1F, {0, 0}},
    {BoardPrompt::WriteToReadLong, 0xC2210, 0x7F, {16, 16}},
    {BoardPrompt::WriteRecovery, 0xC2214, 0x7F, {0, 0}},
    {BoardPrompt::CasWriteLatency, 0xC2218, 0x3F, {0, 0}},
    {BoardPrompt::CommandRate, 0xC2094, 0x1, {20, 20}, 1},
    {BoardPrompt::ClockEnable, 0xC2228, 0xFF, {0, 8}},
    {BoardPrompt::RefreshCycle, 0xC22A0, 0x7FF, {0, 16}},
};

inline constexpr TimingField kNetworkTimingFields[] = {
    {BoardPrompt::CasLatency, 0x204, 0x3F, {0, 0}},
    {BoardPrompt::RasActive, 0x204, 0x7F, {8, 8}},
    {BoardPrompt::RasToCasRead, 0x204, 0x3F, {16, 16}},
    {BoardPrompt::RasToCasWrite, 0x204, 0x3F, {24, 24}},
    {BoardPrompt::RowCycle, 0x208, 0xFF, {0, 0}},
    {BoardPrompt::RasPrecharge, 0x208, 0x3F, {16, 16}},
    {BoardPrompt::ReadToPrecharge, 0x208, 0x1F, {24, 24}},
    {BoardPrompt::ActivateToActivateShort, 0x20C, 0x1F, {0, 0}},
    {BoardPrompt::ActivateToActivateLong, 0x20C, 0x1F, {8, 8}},
    {BoardPrompt::FourActivateWindow, 0x210, 0x7F, {0, 0}},
    {BoardPrompt::WriteToReadShort, 0x214, 0x1F, {0, 0}},
    {BoardPrompt::WriteToReadLong, 0x214, 0x7F, {16, 16}},
    {BoardPrompt::WriteRecovery, 0x218, 0x7F, {0, 0}},
    {BoardPrompt::CasWriteLatency, 0x21C, 0x3F, {0, 0}},
    {BoardPrompt::CommandRate, 0x200, 0x1, {10, 10}, 1},
    {BoardPrompt::ClockEnable, 0x22C, 0xFF, {0, 0}},
    {BoardPrompt::RefreshCycle, 0x260, 0x7FF, {0, 0}},
};

// The drive strengths, in the data fabric, as codes that stand for resistances.
struct DriveStrengthField {
  BoardPrompt key;
  uint32_t address;
  uint32_t mask;
  bool isData;  // Which of the two code tables below it uses.
};

inline constexpr DriveStrengthField kDriveStrengthFields[] = {
    {BoardPrompt::ClockDriveStrength, 0x3041, 0x3F, false},
    {BoardPrompt::AddressDriveStrength, 0x3042, 0x3F, false},
    {BoardPrompt::ChipSelectDriveStrength, 0x3043, 0x3F, false},
    {BoardPrompt::ClockEnableDriveStrength, 0x3044, 0x3F, false},
    {BoardPrompt::DataDriveStrength, 0x1B04A, 0x7F, true},
    {BoardPrompt::StrobeDriveStrength, 0x1B04B, 0x7F, true},
    {BoardPrompt::ProcessorTermination, 0x1B04D, 0xF, true},
};

struct DriveStrengthCode {
  uint8_t code;
  uint16_t tenthsOfOhms;
};

inline constexpr DriveStrengthCode kCommandDriveCodes[] = {{1, 1200}, {3, 600},  {7, 400},
                                                           {15, 300}, {31, 240}, {63, 200}};
inline constexpr DriveStrengthCode kDataDriveCodes[] = {
    {1, 4800}, {4, 2400}, {5, 1600},  {12, 1200}, {13, 960},  {15, 800},  {21, 680},  {48, 600},  {49, 533},
    {52, 480}, {53, 436}, {112, 400}, {113, 369}, {116, 343}, {117, 320}, {124, 300}, {125, 282}, {127, 267},
};

constexpr std::span<const DriveStrengthCode> DriveStrengthCodes(const DriveStrengthField& field) {
  if (field.isData) return kDataDriveCodes;
  return kCommandDriveCodes;
}

// The controller hub's general-purpose pins that say whether the M.2 slot takes its lanes from a SATA port. The slot
// shares the port while none of these bits is set in either of a position's two bytes.
inline constexpr PhysicalAddress kM2StrapNear = 0xFED81676;  // For the controller at device 0x11.
inline constexpr PhysicalAddress kM2StrapFar = 0xFED8161A;   // For the controllers behind a bridge.
inline constexpr PhysicalAddress kM2StrapShared = 0xFED816D2;
inline constexpr uint8_t kM2StrapBits = 0x81;

// CPUID 0x80000001 tells the platform by its family and model, and its package type.
inline constexpr uint32_t kCpuidSignatureLeaf = 0x80000001;
inline constexpr uint32_t kCpuidSignatureMask = 0x0FFF0F00;
inline constexpr uint32_t kPackageTypeShift = 28;

}  // namespace efi
