// The board's settings as they are stored. The board's formset imports this file, so the structs stay plain data.
// A switch is a byte, with zero for off.
#pragma once

#include <cstddef>

#include "uefi/variable.h"

namespace efi {

inline constexpr Guid kSetupVendorGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
// The vendor of what the setup pages keep beside the settings: the favourites, the log of the last changes and the
// choice of update server.
inline constexpr Guid kSetupPagesVendor = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

enum class FastBootUsb : uint8_t { Disabled, Partial, Full };
enum class SataMode : uint8_t { Ahci, Raid };
enum class PowerLossPolicy : uint8_t { PowerOff, PowerOn, LastState };
enum class LinkSpeed : uint8_t { Auto, Gen1, Gen2, Gen3 };
enum class PrimaryDisplay : uint8_t { Auto, Integrated, PciExpress };

// Whether the compatibility support module, and with it legacy boot, is there.
enum class LegacyMode : uint8_t { Auto, Off, On };
enum class BootDevicePolicy : uint8_t { UefiAndLegacy, LegacyOnly, UefiOnly };
enum class OptionRomPolicy : uint8_t { Ignore = 4, Legacy, Uefi };
enum class VideoRomPolicy : uint8_t { Ignore, Uefi, Legacy };

// The presets of the easy mode. Customized says that the memory settings were changed by hand.
enum class TuningMode : uint8_t { PowerSaving, Normal, Optimal, Customized };

// As the time for which the POST report stays up.
inline constexpr uint8_t kPostReportUntilKey = 11;

#pragma pack(push, 1)

// Apart from the two switches, a mirror of what the TPM driver reports.
struct TpmSettings {
  uint8_t supported;
  uint8_t enabled;
  uint8_t active;
  uint8_t owned;
  uint8_t securityDeviceSupport;  // A switch.
  uint8_t pendingOperation;
  uint8_t lastResult;
  uint8_t deviceType;
  uint8_t hardwareState;
  uint8_t discreteDeviceMissing;
  uint8_t error;
  uint8_t version2Device;
  uint8_t reserved[4];
  uint8_t interfaceType;
  uint8_t reserved2[2];
  uint8_t activeBanks[5];
  uint8_t supportedBanks[5];
  uint8_t reserved3[2];
  uint8_t useDiscreteDevice;  // A switch.
};

struct ProcessorSettings {
  uint8_t virtualization;
  uint8_t iommu;
  uint8_t noExecute;
  uint8_t simultaneousThreads;
  uint8_t powerStates;
  uint8_t idleStates;
  uint8_t boost;
  uint8_t activeCores;  // 0 for all.
};

// In millivolts, with 0 for automatic.
struct VoltageSettings {
  uint16_t core;
  uint16_t soc;
  uint16_t memory;
  uint16_t memoryTermination;
  uint16_t memoryActivation;
  uint16_t physicalLayer;
  uint16_t pll;
  uint16_t chipsetCore;
  uint16_t chipsetIo;
};

struct DeviceSettings {
  uint8_t audio;
  uint8_t lan;
  uint8_t serialPort;
  uint8_t lighting;
  PrimaryDisplay primaryDisplay;
  LinkSpeed graphicsSlotSpeed;
  uint8_t above4GDecoding;
};

struct UsbSettings {
  uint8_t legacySupport;
  uint8_t xhciHandOff;
  uint8_t massStorage;
};

struct PowerSettings {
  PowerLossPolicy afterPowerLoss;
  uint8_t lowStandbyPower;
  uint8_t wakeByPciExpress;
  uint8_t wakeByClock;
  uint8_t wakeHour;
  uint8_t wakeMinute;
};

// Whether each reading is watched at power-on.
struct MonitorSettings {
  uint8_t temperatures[2];
  uint8_t fans[3];
  uint8_t voltages[4];
};

struct SetupVariable {
  static constexpr char16_t kName[] = u"Setup";
  static constexpr Guid kGuid = kSetupVendorGuid;

  uint8_t numLock;
  uint8_t waitOnError;
  uint8_t reserved[2];
  uint8_t fastBoot;
  FastBootUsb fastBootUsb;
  uint8_t reserved2[3];
  TpmSettings tpm;
  ProcessorSettings processor;
  uint8_t reserved3[15];
  uint16_t baseClock;  // In MHz, with 0 for automatic.
  uint16_t coreRatio;  // In quarters, with 0 for automatic.
  VoltageSettings voltages;
  uint8_t reserved4[42];
  DeviceSettings devices;
  UsbSettings usb;
  PowerSettings power;
  MonitorSettings monitor;
  uint8_t reserved5[91];
  uint8_t sataController;
  SataMode sataMode;
  uint8_t sataSelfTest;
  uint8_t sataHotPlug[6];
  uint8_t reserved6[100];
  uint8_t postReportSeconds;
  uint8_t postReport;
  uint8_t reserved7[68];
  LegacyMode requestedLegacyMode;
  LegacyMode legacyMode;  // What the request came to when it was saved; never Auto.
  uint8_t reserved8[4];
  BootDevicePolicy bootDevices;
  OptionRomPolicy networkOptionRom;
  OptionRomPolicy storageOptionRom;
  VideoRomPolicy videoOptionRom;
  OptionRomPolicy otherOptionRoms;
  uint8_t reserved9[3];
  uint8_t startInEasyMode;
  TuningMode tuningMode;
  uint8_t animationsOff;
  uint8_t reserved10[2];
  uint8_t bootMenuDisabled;
  uint8_t reserved11[5];
  uint8_t showSetupPrompt;
  uint8_t reserved12[5];
  uint8_t hideBrandLogo;
  uint8_t reserved13;
};

struct NetworkStackVariable {
  static constexpr char16_t kName[] = u"NetworkStackVar";
  static constexpr Guid kGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;

  uint8_t enabled;
  uint8_t ipv4Boot;
  uint8_t ipv6Boot;
  uint8_t reserved[5];
};

struct SecureBootSetupVariable {
  static constexpr char16_t kName[] = u"SecureBootSetup";
  static constexpr Guid kGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

  uint8_t legacyOperatingSystem;  // Decides LegacyMode::Auto.
  uint8_t reserved[3];
};

#pragma pack(pop)

// Other drivers of the platform address these by number.
static_assert(sizeof(SetupVariable) == 456 && sizeof(NetworkStackVariable) == 8);
static_assert(offsetof(SetupVariable, fastBoot) == 4 && offsetof(SetupVariable, tpm.securityDeviceSupport) == 13);
static_assert(offsetof(SetupVariable, tpm.discreteDeviceMissing) == 18 &&
              offsetof(SetupVariable, tpm.interfaceType) == 25);
static_assert(offsetof(SetupVariable, tpm.activeBanks) == 28 && offsetof(SetupVariable, tpm.useDiscreteDevice) == 40);
static_assert(offsetof(SetupVariable, sataMode) == 245 && offsetof(SetupVariable, postReportSeconds) == 353);
static_assert(offsetof(SetupVariable, requestedLegacyMode) == 423 && offsetof(SetupVariable, bootDevices) == 429);
static_assert(offsetof(SetupVariable, startInEasyMode) == 437 && offsetof(SetupVariable, bootMenuDisabled) == 442);
static_assert(offsetof(SetupVariable, showSetupPrompt) == 448 && offsetof(SetupVariable, hideBrandLogo) == 454);

}  // namespace efi

// For the structs that name their own variable.
template <typename Stored>
inline constexpr VariableId kVariableOf{Stored::kName, Stored::kGuid};

template <typename Stored>
Result<Stored> ReadStored(uint32_t* attributes = nullptr) {
  return ReadVariableAs<Stored>(kVariableOf<Stored>, attributes);
}
