// What the board knows about itself: its sensors, its clocks and its processor's name. The board's formset imports
// this file.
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

}  // namespace efi
