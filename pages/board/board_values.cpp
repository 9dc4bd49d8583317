#include "pages/board/board_values.h"

#include <algorithm>

#include "engine/base/contains.h"
#include "engine/base/format.h"
#include "engine/variables/variables.h"
#include "forms/values/changes.h"
#include "pages/board/fan_control.h"
#include "pages/board/sata_connectors.h"
#include "pages/board/system_info.h"
#include "pages/run_state.h"
#include "pages/working_settings.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "uefi/protocols/pci_io.h"
#include "uefi/services.h"

namespace pages {
namespace {

using efi::BoardPrompt;
using efi::PlatformCode;
using efi::TuningMode;

constexpr uint8_t kTuningModes = 4;

// The memory settings that a tuning mode presets: power saving, then performance boost.
struct MemoryPair {
  uint8_t powerSaving;
  uint8_t performanceBoost;

  bool operator==(const MemoryPair&) const = default;
};
constexpr MemoryPair kPresetPairs[] = {{1, 0}, {0, 0}, {0, 1}};  // By TuningMode, up to Customized.
constexpr MemoryPair kUnsetPair{0xFF, 0xFF};

// The board's voltage questions, and the protocol that reads each rail.
struct VoltageReadout {
  BoardPrompt key;
  Guid rail;
};
constexpr VoltageReadout kVoltageReadouts[] = {
    {BoardPrompt::CoreVoltage, efi::kCoreVoltageRail},
    {BoardPrompt::SocVoltage, efi::kSocVoltageRail},
    {BoardPrompt::MemoryVoltage, efi::MemoryVoltageProtocol::kGuid},
    {BoardPrompt::ChipsetCoreVoltage, efi::kChipsetCoreVoltageRail},
    {BoardPrompt::ChipsetIoVoltage, efi::kChipsetIoVoltageRail},
    {BoardPrompt::PllVoltage, efi::kPllVoltageRail},
    {BoardPrompt::MemoryTerminationVoltage, efi::kMemoryTerminationVoltageRail},
    {BoardPrompt::MemoryActivationVoltage, efi::kMemoryActivationVoltageRail},
    {BoardPrompt::PhysicalLayerVoltage, efi::kPhysicalLayerVoltageRail},
};

// The data fabric answers within microseconds; a fabric that does not is not waited for.
constexpr unsigned kFabricPolls = 100;
constexpr auto kFabricPollInterval = 10us;

constexpr uint64_t kMillivoltsPerVolt = 1000;
constexpr uint16_t kTenthsPerOhm = 10;

constexpr std::u16string_view kUnknownKey = u"xxxxx";
constexpr std::u16string_view kNoVoltage = u"0.000V";

// The chipset's own SATA controllers, which sit at device 0, function 1 behind their bridge.
constexpr uint32_t kChipsetSataIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022, 0x43BD1022};
constexpr uint8_t kChipsetSataFunction = 1;
constexpr uint16_t kAhciClass = 0x0106;
constexpr uint16_t kNvmeClass = 0x0108;

// The processor family and model whose tuning modes are restricted.
constexpr uint32_t kRestrictedFamilyMask = 0xFF0FF0;
constexpr uint32_t kRestrictedFamily = 0x800F80;

struct BoardValues {
  MemoryPair baseline = kUnsetPair;
  std::array<bool, efi::kMemoryChannels> channelPresent{};
};

BoardValues& State() { return ModuleState<BoardValues>(); }

// A save compares the memory settings with those of the tuning mode just before, and takes them as the new baseline.
struct SaveListeners {
  Event beforeSave;
  Event saved;
};

template <typename Table>
auto FindKey(const Table& table, efi::StringId key) {
  const auto found = std::find_if(std::begin(table), std::end(table),
                                  [key](const auto& entry) { return static_cast<efi::StringId>(entry.key) == key; });
  return found == std::end(table) ? nullptr : &*found;
}

// The window's registers are 32 bits wide.
uint32_t ReadWindow(uint32_t offset) { return Hardware::ReadMemory<uint32_t>(efi::kConfigurationWindow + offset); }
void WriteWindow(uint32_t offset, uint32_t value) {
  Hardware::WriteMemory<uint32_t>(efi::kConfigurationWindow + offset, value);
}

void SelectChannel(efi::MemoryChannel channel) {
  const uint32_t others = ReadWindow(efi::kChannelSelect) & ~efi::kChannelSelectBits;
  WriteWindow(efi::kChannelSelect, others | static_cast<uint32_t>(channel));
}

uint32_t ReadNetwork(uint32_t reg) {
  WriteWindow(efi::kNetworkIndex, reg);
  return ReadWindow(efi::kNetworkData);
}

// The network numbers the blocks of channels A and B the other way round on the two platforms that use it.
uint32_t NetworkBlockOf(PlatformCode code, efi::MemoryChannel channel) {
  const bool aFirst = code == PlatformCode::NetworkChannelAFirst;
  return efi::kNetworkChannelBlocks[(channel == efi::MemoryChannel::A) == aFirst ? 0 : 1];
}

void FindPopulatedChannels(PlatformCode code) {
  auto& present = State().channelPresent;
  present = {};
  if (code == PlatformCode::Window) {
    for (efi::MemoryChannel channel : {efi::MemoryChannel::A, efi::MemoryChannel::B}) {
      SelectChannel(channel);
      present[static_cast<size_t>(channel)] =
          std::any_of(std::begin(efi::kChipSelectBases), std::end(efi::kChipSelectBases),
                      [](uint32_t base) { return ReadWindow(base) != 0; });
    }
  } else if (code == PlatformCode::NetworkChannelBFirst || code == PlatformCode::NetworkChannelAFirst) {
    for (efi::MemoryChannel channel : {efi::MemoryChannel::A, efi::MemoryChannel::B}) {
      const uint32_t presence = ReadNetwork(NetworkBlockOf(code, channel) + efi::kNetworkChannelPresence);
      present[static_cast<size_t>(channel)] = (presence & efi::kNetworkPresenceMask) != 0;
    }
  }
}

std::u16string FieldText(const efi::TimingField& field, uint32_t value, efi::MemoryChannel channel) {
  const uint32_t shown = (value >> field.shifts[static_cast<size_t>(channel)] & field.mask) + field.bias;
  return engine::FormatWideString(u"%5d", shown);
}

// Resistances as the drive strength options show them, in five places.
std::u16string DriveStrengthText(const efi::DriveStrengthField& field, uint32_t code) {
  const std::span<const efi::DriveStrengthCode> codes = efi::DriveStrengthCodes(field);
  const auto found = std::find_if(codes.begin(), codes.end(),
                                  [code](const efi::DriveStrengthCode& entry) { return entry.code == code; });
  const uint16_t tenths = found == codes.end() ? 0 : found->tenthsOfOhms;
  if (tenths % kTenthsPerOhm == 0) return engine::FormatWideString(u"%5d", tenths / kTenthsPerOhm);
  return engine::FormatWideString(u"%3d.%d", tenths / kTenthsPerOhm, tenths % kTenthsPerOhm);
}

std::optional<uint32_t> ReadFabric(uint32_t address) {
  WriteWindow(efi::kFabricAddress, address);
  for (unsigned poll = 0; poll < kFabricPolls; ++poll) {
    if (ReadWindow(efi::kFabricAddress) & efi::kFabricReady) return ReadWindow(efi::kFabricData);
    Stall(kFabricPollInterval);
  }
  return std::nullopt;
}

std::u16string ChannelValueText(PlatformCode code, efi::StringId key, efi::MemoryChannel channel) {
  if (code == PlatformCode::Window) {
    if (const efi::TimingField* field = FindKey(efi::kWindowTimingFields, key)) {
      SelectChannel(channel);
      return FieldText(*field, ReadWindow(field->reg), channel);
    }
    if (const efi::DriveStrengthField* field = FindKey(efi::kDriveStrengthFields, key)) {
      SelectChannel(channel);
      const auto code = ReadFabric(field->address);
      return code ? DriveStrengthText(*field, *code & field->mask) : u"";
    }
    return std::u16string(kUnknownKey);
  }
  if (const efi::TimingField* field = FindKey(efi::kNetworkTimingFields, key)) {
    return FieldText(*field, ReadNetwork(NetworkBlockOf(code, channel) + field->reg), channel);
  }
  return std::u16string(kUnknownKey);
}

std::u16string VoltageText(efi::StringId key) {
  const VoltageReadout* readout = FindKey(kVoltageReadouts, key);
  const auto* rail = readout ? Locate<efi::MemoryVoltageProtocol>(readout->rail) : nullptr;
  uint64_t millivolts = 0;
  if (!rail || Failed(rail->ReadMillivolts(&millivolts)) || millivolts == 0) return std::u16string(kNoVoltage);
  return engine::FormatWideString(u"%ld.%03ldV", millivolts / kMillivoltsPerVolt, millivolts % kMillivoltsPerVolt);
}

std::optional<MemoryPair> CurrentPair() {
  const auto* memory = WorkingSettings<efi::MemorySettingsVariable>();
  if (!memory) return std::nullopt;
  return MemoryPair{memory->powerSaving, memory->performanceBoost};
}

}  // namespace

void InitSystemInfoSources() {
  LoadFanSettings();
  BuildStorageList();
  CheckOcmrSettingsChanged();
  SaveListeners& listeners = RunState<SaveListeners>();
  listeners.beforeSave = Event::OnProtocol(engine::kBeforeSaveEvent, CheckOcmrSettingsChanged).ValueOr({});
  listeners.saved = Event::OnProtocol(forms::kSavedEvent, SaveOcmrBaseline).ValueOr({});
}

OcModeSetting GetOcModeSetting() {
  const auto* setup = WorkingSettings<efi::SetupVariable>();
  return {setup ? setup->tuningMode : TuningMode::Normal, kTuningModes};
}

void SetOcModeSetting(TuningMode mode) {
  auto* setup = WorkingSettings<efi::SetupVariable>();
  if (!setup || setup->tuningMode == mode) return;
  setup->tuningMode = mode;
  SyncOcmrSettingsFromMode();
  engine::Changes().resetRequired = true;
}

void SyncOcmrSettingsFromMode() {
  const auto* setup = WorkingSettings<efi::SetupVariable>();
  auto* memory = WorkingSettings<efi::MemorySettingsVariable>();
  const size_t mode = setup ? static_cast<size_t>(setup->tuningMode) : std::size(kPresetPairs);
  if (!memory || mode >= std::size(kPresetPairs)) return;
  memory->powerSaving = kPresetPairs[mode].powerSaving;
  memory->performanceBoost = kPresetPairs[mode].performanceBoost;
  State().baseline = kPresetPairs[mode];
}

void CheckOcmrSettingsChanged() {
  const auto current = CurrentPair();
  auto* setup = WorkingSettings<efi::SetupVariable>();
  if (!current) return;
  MemoryPair& baseline = State().baseline;
  if (baseline == kUnsetPair) baseline = *current;
  if (*current != baseline && setup) setup->tuningMode = TuningMode::Customized;
}

void SaveOcmrBaseline() {
  if (const auto current = CurrentPair()) State().baseline = *current;
}

std::optional<PlatformCodeReading> ReadBoardPlatformCode() {
  auto* registers = Locate<efi::BoardRegisterProtocol>();
  uint8_t value = 0;
  if (!registers || Failed(registers->Read(registers, efi::kPlatformCodeRegister, &value))) return std::nullopt;
  return PlatformCodeReading{static_cast<PlatformCode>(value & efi::kPlatformCodeMask),
                             (value & efi::kPlatformCodeFlag) != 0};
}

std::optional<BoardValueKind> IsBoardValueKey(efi::StringId key) {
  const PlatformCode code = ReadBoardPlatformCode().value_or(PlatformCodeReading{}).code;
  FindPopulatedChannels(code);
  const bool isTiming = code == PlatformCode::Window
                            ? FindKey(efi::kWindowTimingFields, key) || FindKey(efi::kDriveStrengthFields, key)
                            : FindKey(efi::kNetworkTimingFields, key) != nullptr;
  if (isTiming && code != PlatformCode::Unknown) return kLastChannel;
  if (FindKey(kVoltageReadouts, key)) return BoardValueKind::Voltage;
  return std::nullopt;
}

std::u16string FormatBoardValueText(efi::StringId key, BoardValueKind kind) {
  switch (kind) {
    case BoardValueKind::ChannelA:
    case BoardValueKind::ChannelB: {
      const PlatformCode code = ReadBoardPlatformCode().value_or(PlatformCodeReading{}).code;
      const auto channel = static_cast<efi::MemoryChannel>(kind);
      if (code == PlatformCode::Unknown || !State().channelPresent[static_cast<size_t>(channel)]) return u"";
      return ChannelValueText(code, key, channel);
    }
    case BoardValueKind::Zero:
      return engine::FormatWideString(u"%3d", 0);
    case BoardValueKind::Voltage:
      return VoltageText(key);
    default:
      return u"";
  }
}

bool IsFamily17Model8() {
  return (Hardware::Cpuid(efi::kCpuidSignatureLeaf).eax & kRestrictedFamilyMask) == kRestrictedFamily;
}

bool IsDirectStorageController(const DevicePath& path) {
  const std::optional<PciAddress> controller = ControllerOf(path);
  if (!controller) return false;
  const uint32_t base = efi::ConfigurationOffset(controller->bus, controller->device, controller->function, 0);
  const auto classCode = Hardware::ReadMemory<uint16_t>(efi::kConfigurationWindow + base + efi::kPciClassOffset);
  if (classCode != kAhciClass && classCode != kNvmeClass) return false;
  const uint32_t id = ReadWindow(base + efi::kPciIdOffset);
  const bool isChipsetSata =
      controller->device == 0 && controller->function == kChipsetSataFunction && engine::Contains(kChipsetSataIds, id);
  return !isChipsetSata;
}

}  // namespace pages
