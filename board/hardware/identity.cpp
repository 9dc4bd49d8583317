#include "board/hardware/identity.h"

#include <algorithm>
#include <string_view>

#include "uefi/module_state.h"
#include "uefi/platform/board_service.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"

namespace board {
namespace {

using efi::MemoryProfile;
using efi::MemoryProfileSupport;

constexpr uint32_t kProcessorMegahertz = 3600;
constexpr uint32_t kBaseClockTenths = 1000;
constexpr uint32_t kRatioThousandths = 36000;
constexpr uint32_t kMemoryMegahertz = 2666;
constexpr char kProcessorName[] = "Corvex C6-3600 Hexa-Core Processor with Integrated Graphics";
constexpr std::u16string_view kModuleMaker = u"Halvard";

constexpr size_t kSlots = 4;
constexpr bool kFittedSlots[kSlots] = {false, true, false, true};
constexpr size_t kFittedModules = std::count(std::begin(kFittedSlots), std::end(kFittedSlots), true);

// The chipset's bridge to the M.2 slot, and its id.
constexpr uint8_t kChipsetBridge = 0;
constexpr uint32_t kChipsetId = 0x43B01022;

constexpr std::u16string_view kProfileDescriptions[] = {u"DDR4-3200 16-18-18-38 1.35V", u"DDR4-2933 16-17-17-36 1.35V"};
constexpr MemoryProfile kProfiles[] = {MemoryProfile::Profile1, MemoryProfile::Profile2};

// A rail at 0 follows its nominal voltage, and the core that of its sensor.
struct Rail {
  Guid guid;
  uint16_t efi::VoltageSettings::*setting;
  uint32_t nominal;
};
constexpr Rail kRails[] = {
    {efi::kCoreVoltageRail, &efi::VoltageSettings::core, 0},
    {efi::kSocVoltageRail, &efi::VoltageSettings::soc, 1100},
    {efi::MemoryVoltageProtocol::kGuid, &efi::VoltageSettings::memory, 1200},
    {efi::kChipsetCoreVoltageRail, &efi::VoltageSettings::chipsetCore, 1050},
    {efi::kChipsetIoVoltageRail, &efi::VoltageSettings::chipsetIo, 2500},
    {efi::kPllVoltageRail, &efi::VoltageSettings::pll, 1800},
    {efi::kMemoryTerminationVoltageRail, &efi::VoltageSettings::memoryTermination, 600},
    {efi::kMemoryActivationVoltageRail, &efi::VoltageSettings::memoryActivation, 2500},
    {efi::kPhysicalLayerVoltageRail, &efi::VoltageSettings::physicalLayer, 950},
};
constexpr size_t kRailCount = std::size(kRails);

struct Identity {
  efi::BoardInfoProtocol info{};
  efi::ProcessorRecord processor{};
  efi::ProcessorNameProtocol names{};
  efi::MemoryModuleProtocol modules{};
  efi::ChipsetRecord chipset{};
  efi::ChipsetInfoProtocol chipsetInfo{};
  efi::MemoryProfileProtocol profiles{};
  efi::BoardRegisterProtocol boardRegisters{};
  std::array<efi::MemoryVoltageProtocol, kRailCount> rails{};
  efi::VoltageSettings voltages{};
  const SensorModel* sensors = nullptr;
  uint64_t moduleMegabytes = 0;
};

Identity& State() { return ModuleState<Identity>(); }

Status EFIAPI GetProcessor(efi::ProcessorNameProtocol*, size_t index, const efi::ProcessorRecord** record) {
  if (!record || index != 0) return Status::InvalidParameter;
  *record = &State().processor;
  return Status::Success;
}

Status EFIAPI GetModule(uint8_t slot, efi::MemoryModuleRecord* record) {
  if (!record || slot >= kSlots) return Status::InvalidParameter;
  if (!kFittedSlots[slot]) return Status::NotFound;
  *record = {.megabytes = State().moduleMegabytes, .megahertz = kMemoryMegahertz};
  std::copy(kModuleMaker.begin(), kModuleMaker.end(), record->maker);
  return Status::Success;
}

template <size_t kRail>
Status EFIAPI ReadRail(uint64_t* millivolts) {
  if (!millivolts) return Status::InvalidParameter;
  const Rail& rail = kRails[kRail];
  const Identity& identity = State();
  if (const uint16_t chosen = identity.voltages.*rail.setting) {
    *millivolts = chosen;
  } else {
    *millivolts = rail.nominal ? rail.nominal : identity.sensors->Millivolts(efi::Sensor::CoreVoltage);
  }
  return Status::Success;
}

template <size_t... kRail>
void FillRails(std::index_sequence<kRail...>) {
  ((State().rails[kRail].ReadMillivolts = ReadRail<kRail>), ...);
}

Status EFIAPI ReadBoardRegister(efi::BoardRegisterProtocol*, uint16_t index, uint8_t* value) {
  if (!value) return Status::InvalidParameter;
  if (index != efi::kPlatformCodeRegister) return Status::Unsupported;
  *value = static_cast<uint8_t>(efi::PlatformCode::Window);
  return Status::Success;
}

// The profile is the memory settings' own; the setup's working copy is the one that counts while it runs.
efi::MemorySettingsVariable* WorkingMemorySettings() {
  auto* service = Locate<efi::BoardService>();
  void* buffer = nullptr;
  size_t size = 0;
  const auto& name = efi::MemorySettingsVariable::kName;
  if (!service || Failed(service->FindSetupVariableByName(name, &efi::MemorySettingsVariable::kGuid, &buffer, &size)) ||
      size < sizeof(efi::MemorySettingsVariable)) {
    return nullptr;
  }
  return static_cast<efi::MemorySettingsVariable*>(buffer);
}

std::optional<size_t> ProfileIndex(MemoryProfile profile) {
  const auto found = std::find(std::begin(kProfiles), std::end(kProfiles), profile);
  return found == std::end(kProfiles) ? std::nullopt : std::optional<size_t>(found - std::begin(kProfiles));
}

void DescribeProfile(size_t index) {
  std::u16string_view text = kProfileDescriptions[index];
  char16_t* description = State().profiles.description;
  std::fill_n(description, efi::kMemoryProfileDescriptionLength, u'\0');
  std::copy(text.begin(), text.end(), description);
}

MemoryProfileSupport EFIAPI GetProfileSupport() { return MemoryProfileSupport::Both; }

Status EFIAPI SelectProfile(uint8_t index) {
  if (index > std::size(kProfiles)) return Status::InvalidParameter;
  efi::MemorySettingsVariable* settings = WorkingMemorySettings();
  if (!settings) return Status::NotReady;
  if (index < std::size(kProfiles)) {
    settings->profile = kProfiles[index];
    DescribeProfile(index);
  } else if (ProfileIndex(settings->profile)) {
    // Leaving the profiles goes back to the standard speed.
    settings->profile = MemoryProfile::Auto;
  }
  return Status::Success;
}

Status EFIAPI GetCurrentProfile(uint8_t* index) {
  if (!index) return Status::InvalidParameter;
  std::optional<MemoryProfile> profile;
  if (const efi::MemorySettingsVariable* working = WorkingMemorySettings()) {
    profile = working->profile;
  } else if (const auto stored =
                 ReadVariableAs<efi::MemorySettingsVariable>(kVariableOf<efi::MemorySettingsVariable>)) {
    profile = stored->profile;
  }
  const auto current = profile ? ProfileIndex(*profile) : std::nullopt;
  *index = current ? static_cast<uint8_t>(*current) : efi::kNoMemoryProfile;
  return Status::Success;
}

}  // namespace

Status InstallBoardIdentity(uint64_t memoryMegabytes, const SensorModel& sensors) {
  Identity& identity = State();
  identity.sensors = &sensors;
  identity.moduleMegabytes = memoryMegabytes / kFittedModules;
  if (const auto setup = ReadVariableAs<efi::SetupVariable>(kVariableOf<efi::SetupVariable>)) {
    identity.voltages = setup->voltages;
  }
  identity.info = {kProcessorMegahertz, kBaseClockTenths, kRatioThousandths, kMemoryMegahertz,
                   static_cast<uint32_t>(memoryMegabytes)};
  identity.processor.name = kProcessorName;
  identity.names.GetProcessor = GetProcessor;
  identity.modules.GetModule = GetModule;
  identity.chipset.bridge = kChipsetBridge;
  identity.chipset.id = kChipsetId;
  identity.chipsetInfo.record = &identity.chipset;
  identity.profiles = {GetProfileSupport, SelectProfile, GetCurrentProfile, {}};
  uint8_t current = efi::kNoMemoryProfile;
  GetCurrentProfile(&current);
  DescribeProfile(current == efi::kNoMemoryProfile ? 0 : current);
  identity.boardRegisters.Read = ReadBoardRegister;
  FillRails(std::make_index_sequence<kRailCount>());

  TRY(InstallProtocol(identity.info));
  TRY(InstallProtocol(identity.names));
  TRY(InstallProtocol(identity.modules));
  TRY(InstallProtocol(identity.chipsetInfo));
  TRY(InstallProtocol(identity.profiles));
  TRY(InstallProtocol(identity.boardRegisters));
  for (size_t rail = 0; rail < kRailCount; ++rail) TRY(InstallProtocol(kRails[rail].guid, &identity.rails[rail]));
  return Status::Success;
}

}  // namespace board
