// What the board knows about itself: its sensors, its clocks, its processor, its memory and its chipset. The board's
// formset imports this file.
#pragma once

#include "uefi/types.h"

namespace efi {

// Also the ids of the strings that show the readings in the board's formset.
enum class Sensor : uint16_t {
  None = 0,
  CpuTemperature = 0x92D,
  BoardTemperature = 0x92F,
  CpuFan = 0x931,
  ChassisFan1 = 0x933,
  ChassisFan2 = 0x935,
  CoreVoltage = 0x937,
  Rail3V3 = 0x939,
  Rail5V = 0x93B,
  Rail12V = 0x93D,
};

struct SensorProtocol {
  static constexpr Guid kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  int32_t(EFIAPI* ReadTenthsOfDegrees)(Sensor sensor);
  int32_t(EFIAPI* ReadMillivolts)(Sensor sensor);
  int32_t(EFIAPI* ReadRevolutionsPerMinute)(Sensor sensor);
};

struct BoardInfoProtocol {
  static constexpr Guid kGuid = "C95F8BD2-6C07-488D-95D3-603597ACFABF"_guid;

  uint32_t processorMegahertz;
  uint32_t baseClockTenthsOfMegahertz;
  uint32_t ratioThousandths;
  uint32_t memoryMegahertz;
  uint32_t memoryMegabytes;
};

struct ProcessorRecord {
  uint64_t reserved[2];
  const char* name;
};

struct ProcessorNameProtocol {
  static constexpr Guid kGuid = "F109F361-370C-4D9C-B1AB-7CA2D4C8B3FF"_guid;

  Status(EFIAPI* GetProcessor)(ProcessorNameProtocol* self, size_t index, const ProcessorRecord** record);
};

// Also the interface of each voltage rail below.
struct MemoryVoltageProtocol {
  static constexpr Guid kGuid = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;

  Status(EFIAPI* ReadMillivolts)(uint64_t* millivolts);
};

// The rails whose voltage the tuning tab shows beside its questions. The memory's is the protocol above.
inline constexpr Guid kCoreVoltageRail = "3D1A7C52-8E04-4B6F-A9D2-61C5E80B7F13"_guid;
inline constexpr Guid kSocVoltageRail = "9B47E2D8-1F65-4C3A-8E70-D4A2B91C6E05"_guid;
inline constexpr Guid kChipsetCoreVoltageRail = "C2E85A17-6D3B-4F90-B1A4-7E09D3F52C68"_guid;
inline constexpr Guid kChipsetIoVoltageRail = "5F03B9C4-A27E-4D18-96B5-E8C1470D2A9F"_guid;
inline constexpr Guid kPllVoltageRail = "A8D64F21-3C97-4E5B-8F0A-1B72E6C9D354"_guid;
inline constexpr Guid kMemoryTerminationVoltageRail = "E61C0B93-5A48-4F27-BD36-92F4A7E18C0D"_guid;
inline constexpr Guid kMemoryActivationVoltageRail = "17B9D3E6-C804-4A5F-9E21-6D3F0B85A4C7"_guid;
inline constexpr Guid kPhysicalLayerVoltageRail = "4CA27F58-E913-4B06-A7D8-35E1C6904BF2"_guid;

#pragma pack(push, 1)

inline constexpr size_t kModuleMakerLength = 52;

struct MemoryModuleRecord {
  char16_t maker[kModuleMakerLength];  // Ends at its first null, if it has one.
  uint64_t megabytes;
  uint64_t megahertz;
};
static_assert(offsetof(MemoryModuleRecord, megabytes) == 104 && offsetof(MemoryModuleRecord, megahertz) == 112);

// The chipset's bridge that leads to the M.2 slot, and the chipset's PCI vendor and device id.
struct ChipsetRecord {
  uint8_t reserved[28];
  uint8_t bridge;
  uint8_t reserved2[8];
  uint32_t id;
};
static_assert(offsetof(ChipsetRecord, bridge) == 28 && offsetof(ChipsetRecord, id) == 37);

#pragma pack(pop)

inline constexpr uint8_t kNoChipsetBridge = 0xFF;

// An empty slot answers NotFound.
struct MemoryModuleProtocol {
  static constexpr Guid kGuid = "2B1A35EE-E799-40B4-A7BB-B3EA3535D1C7"_guid;

  Status(EFIAPI* GetModule)(uint8_t slot, MemoryModuleRecord* record);
};

struct ChipsetInfoProtocol {
  static constexpr Guid kGuid = "DB4A79AC-5BBB-4625-A69E-FEBF9D6D95EB"_guid;

  uint64_t reserved[3];
  const ChipsetRecord* record;
};
static_assert(offsetof(ChipsetInfoProtocol, record) == 24);

// The memory's own overclocking profiles. The selection goes into the working copy of the memory settings.
enum class MemoryProfileSupport : uint8_t { None, Profile1, Profile2, Both };
inline constexpr uint8_t kNoMemoryProfile = 0xFF;
inline constexpr size_t kMemoryProfileDescriptionLength = 64;

struct MemoryProfileProtocol {
  static constexpr Guid kGuid = "20E28787-DF32-4BDA-B7E7-CBBDA3371EF8"_guid;

  MemoryProfileSupport(EFIAPI* GetSupport)();
  // By the index of the easy mode's list: the supported profiles in order, then none.
  Status(EFIAPI* Select)(uint8_t index);
  Status(EFIAPI* GetCurrent)(uint8_t* index);
  char16_t description[kMemoryProfileDescriptionLength];  // Of the active profile.
};
static_assert(offsetof(MemoryProfileProtocol, description) == 24);

// The board's own registers, which say among others which memory controller the platform has.
inline constexpr uint16_t kPlatformCodeRegister = 0x83B0;

struct BoardRegisterProtocol {
  static constexpr Guid kGuid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;

  UnusedService unused;
  Status(EFIAPI* Read)(BoardRegisterProtocol* self, uint16_t index, uint8_t* value);
};

}  // namespace efi
