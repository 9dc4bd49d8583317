#include "engine/platform/board_settings.h"

#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/platform/board_service.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

using efi::LegacyMode;

constexpr VariableId kNoDisplayFlag{u"VgaNotFoundFlag", efi::kSetupVendorGuid};
constexpr VariableId kForceLegacyMode{u"ForceCsmEnable", efi::kSetupVendorGuid};
constexpr VariableId kSaveCounter{u"SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65"_guid};
constexpr VariableId kActivePcrBanks{u"PCRBitmap", "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid};

// The first register of a discrete TPM floats when there is none.
constexpr efi::PhysicalAddress kTpmAccessRegister = 0xFED40000;
constexpr uint8_t kFloatingBus = 0xFF;

constexpr Guid kProcessorSettingsVendor = "3A997502-647A-4C82-998E-52EF9486A247"_guid;
constexpr uint32_t kExtendedFeaturesLeaf = 0x80000001;
constexpr uint32_t kFamilyMask = 0x0FFF0F00;
constexpr uint32_t kFirstFamily = 0x00800F00;
constexpr uint32_t kSecondFamily = 0x00810F00;
constexpr uint32_t kPackageMask = 0xF0000000;
constexpr uint32_t kDesktopPackage = 0x20000000;

struct SetupEntry {
  LegacyMode legacyMode = LegacyMode::Off;
  bool legacyModeForced = false;
  Event saves;
  Buffer processorSettings;
};

SetupEntry& AtEntry() { return ModuleState<SetupEntry>(); }

// The first `size` bytes of it are there. Null otherwise, and while the board service is not installed.
template <typename Stored>
Stored* WorkingCopyOf(size_t size = sizeof(Stored)) {
  const auto* board = Locate<efi::BoardService>();
  void* copy = nullptr;
  size_t copySize = 0;
  if (!board || Failed(board->FindSetupVariableByName(Stored::kName, &Stored::kGuid, &copy, &copySize))) return nullptr;
  return copySize >= size ? static_cast<Stored*>(copy) : nullptr;
}

void ResolveAutomaticLegacyMode(efi::SetupVariable& setup, const efi::SecureBootSetupVariable& secureBoot) {
  const bool wanted = secureBoot.legacyOperatingSystem == 1 && !AtEntry().legacyModeForced;
  setup.legacyMode = wanted ? LegacyMode::On : LegacyMode::Off;
  setup.bootDevices = efi::BootDevicePolicy::UefiAndLegacy;
  setup.networkOptionRom = efi::OptionRomPolicy::Legacy;
  setup.storageOptionRom = efi::OptionRomPolicy::Legacy;
  setup.videoOptionRom = efi::VideoRomPolicy::Legacy;
  setup.otherOptionRoms = efi::OptionRomPolicy::Legacy;
}

void AdjustSetupOnSave() {
  auto* setup = WorkingCopyOf<efi::SetupVariable>();
  if (!setup) return;
  if (setup->requestedLegacyMode != LegacyMode::Auto) {
    setup->legacyMode = setup->requestedLegacyMode;
  } else if (const auto* secureBoot = WorkingCopyOf<efi::SecureBootSetupVariable>(sizeof(uint8_t))) {
    ResolveAutomaticLegacyMode(*setup, *secureBoot);
  }

  // The default orders would bring back legacy options that are gone.
  if (AtEntry().legacyMode == LegacyMode::On && setup->legacyMode == LegacyMode::Off) {
    DeleteVariable(kDefaultBootOrder);
    DeleteVariable(kDefaultLegacyDevOrder);
  }
}

// The forms compare the banks with the bits where they stand, but for the last of the supported ones.
void MirrorBanks(efi::TpmSettings& tpm, uint32_t active, uint32_t supported) {
  for (size_t bank = 0; bank < std::size(tpm.activeBanks); ++bank) {
    tpm.activeBanks[bank] = active & 1 << bank;
    tpm.supportedBanks[bank] = supported & 1 << bank;
  }
  uint8_t& last = *std::rbegin(tpm.supportedBanks);
  last = last != 0;
}

void CaptureProcessorSettings(uint32_t family) {
  const CpuidResult processor = Hardware::Cpuid(kExtendedFeaturesLeaf);
  if ((processor.eax & kFamilyMask) != family || (processor.ebx & kPackageMask) != kDesktopPackage) return;
  const std::optional<VariableIndex> variable =
      forms::FindVariable([](const forms::VariableRecord& record) { return record.guid == kProcessorSettingsVendor; });
  if (variable) AtEntry().processorSettings = ReadWorkingOrStoredVariable(*variable).ValueOr({});
}

}  // namespace

void RegisterSaveAdjustmentHandler() {
  // Seldom stored, and a delete costs the store a search of its own.
  if (VariableExists(kNoDisplayFlag)) DeleteVariable(kNoDisplayFlag);
  SetupEntry& entry = AtEntry();
  const Result<efi::SetupVariable> setup = ReadStored<efi::SetupVariable>();
  entry.legacyMode = setup ? setup->legacyMode : LegacyMode::Off;
  entry.legacyModeForced = VariableExists(kForceLegacyMode);
  if (!entry.saves) entry.saves = Event::OnProtocol(kBeforeSaveEvent, AdjustSetupOnSave).ValueOr({});
}

void IncrementSaveCounterHandler() {
  const uint32_t saves = ReadVariableAs<uint32_t>(kSaveCounter).ValueOr(0) + 1;
  WriteVariable(kSaveCounter, kPersistentRuntime, BytesOf(saves));
}

void PublishTpmStateHandler() {
  const auto* setup = WorkingCopyOf<efi::SetupVariable>();
  const auto* status = Locate<efi::TpmStatus>();
  if (!setup || !status) return;

  efi::TpmSettings tpm = setup->tpm;
  tpm.supported = status->supported;
  tpm.enabled = status->enabled;
  tpm.active = status->active;
  tpm.owned = status->owned;
  tpm.pendingOperation = status->pendingOperation;
  tpm.lastResult = status->lastResult;
  tpm.deviceType = status->deviceType;
  tpm.hardwareState = status->hardwareState;
  tpm.error = status->error;
  tpm.version2Device = status->version2Device;
  tpm.interfaceType = status->interfaceType;
  tpm.discreteDeviceMissing =
      tpm.useDiscreteDevice && Hardware::ReadMemory<uint8_t>(kTpmAccessRegister) == kFloatingBus;
  MirrorBanks(tpm, ReadVariableAs<uint8_t>(kActivePcrBanks).ValueOr(0), status->supportedBanks);
  SetVariableAs(kSetupVariable, tpm, offsetof(efi::SetupVariable, tpm));
}

void CaptureCpuFamilyVariable800F00Handler() { CaptureProcessorSettings(kFirstFamily); }
void CaptureCpuFamilyVariable810F00Handler() { CaptureProcessorSettings(kSecondFamily); }
ByteSpan CapturedProcessorSettings() { return AtEntry().processorSettings; }

}  // namespace engine
