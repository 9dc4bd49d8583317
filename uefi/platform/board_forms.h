// The parts of the board's formset that the setup pages know by number. The formset imports this file.
#pragma once

#include <cstdint>

#include "uefi/guid.h"

namespace efi {

inline constexpr Guid kBoardFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

enum class BoardForm : uint16_t {
  Root = 10001,
  Favorites = 10003,
  Main = 10004,
  Tuning = 10009,
  Advanced = 10010,
  Monitor = 10013,
  Boot = 10015,
  Tools = 10017,
  Exit = 10018,
  Security = 10022,
  DriveSecurity = 10023,
  HealthDrivers = 10024,
  HealthControllers = 10025,
  BbsOrder = 10027,
  Sata = 10038,
  DeleteOption = 10039,
  BootConfiguration = 10082,
  MemoryTimings = 10394,
};

// String ids of prompts: those of the default favourites, and those that get a live reading beside them.
enum class BoardPrompt : uint16_t {
  FastBoot = 37,
  BootConfiguration = 39,
  SataMode = 195,
  ProcessorConfiguration = 502,
  SecureBoot = 1191,
  BootLogo = 1745,
  PerformanceBoost = 1813,
  CoreRatio = 1814,
  PowerSaving = 1817,
  BaseClock = 1820,
  MemoryProfile = 1946,
  MemoryFrequency = 1991,
  LegacySupport = 2286,
  OnboardDevices = 2840,

  CoreVoltage = 1810,
  SocVoltage = 1836,
  MemoryVoltage = 1909,
  ChipsetCoreVoltage = 1912,
  ChipsetIoVoltage = 1915,
  PllVoltage = 1918,
  MemoryTerminationVoltage = 1922,
  MemoryActivationVoltage = 1930,
  PhysicalLayerVoltage = 1932,

  CasLatency = 1977,
  RasToCasRead = 1979,
  RasToCasWrite = 1981,
  RasPrecharge = 1983,
  RasActive = 1985,
  RowCycle = 1987,
  RefreshCycle = 1989,
  ActivateToActivateShort = 1993,
  ActivateToActivateLong = 1995,
  FourActivateWindow = 1997,
  WriteToReadShort = 1999,
  WriteToReadLong = 2001,
  WriteRecovery = 2003,
  ReadToPrecharge = 2005,
  CasWriteLatency = 2007,
  CommandRate = 2023,
  ClockEnable = 2147,

  ClockDriveStrength = 2025,
  AddressDriveStrength = 2026,
  ChipSelectDriveStrength = 2027,
  ClockEnableDriveStrength = 2028,
  DataDriveStrength = 2029,
  StrobeDriveStrength = 2030,
  ProcessorTermination = 2031,
};

// What a link that depends on the page-action variable does, by the value that its condition compares with.
enum class PageAction : uint16_t {
  SaveAndExit = 1,
  ExitWithoutSaving = 2,
  SaveValues = 3,
  LoadPreviousValues = 4,
  LoadOptimizedDefaults = 5,
  SaveUserDefaults = 6,
  RestoreUserDefaults = 7,
  SaveAndReset = 9,
  ResetWithoutSaving = 10,
  StartFlashTool = 39,
};

}  // namespace efi
