// What the board reads of its hardware for the easy mode and the monitor panel: processor, memory and its modules,
// voltages, temperatures, fan speeds and the drives on the board's connectors, as numbers and as lines ready to show.
// The pages reach the readers only through the board-information table, so that a board variant can replace them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "uefi/types.h"

namespace pages {

// Shown for a reading or a drive that the board cannot give.
inline constexpr std::u16string_view kNotAvailable = u"N/A";

// A reading whose protocol is missing is 0.
enum class BoardValue : uint8_t {
  ProcessorSpeed,        // MHz.
  BaseClock,             // Tenths of MHz.
  ProcessorRatio,        // Thousandths.
  CoreVoltage,           // mV.
  ProcessorTemperature,  // °C.
  BoardTemperature,      // °C.
  Unused6,
  MemorySpeed,  // MHz.
  MemoryVoltage,
  Unused9,
  MemorySize,  // MB.
  Rail12V,     // mV, like the two rails below.
  Rail5V,
  Rail3V3,
  CpuFanSpeed,  // RPM, like the five fans below.
  Chassis1FanSpeed,
  Chassis2FanSpeed,
  SpareFan1Speed,
  SpareFan2Speed,
  SpareFan3Speed,
};

// The lines of text. Grey labels, white values and red for a value out of its normal range are colour escapes in the
// text, which the text labels follow.
enum class InfoLine : uint8_t {
  Identity,  // Model and firmware version.
  ProcessorName,
  ProcessorSpeed,
  BaseClock,
  ProcessorRatio,
  CoreVoltage,
  ProcessorTemperature,
  BoardTemperature,
  Memory,  // Size and speed.
  MemorySpeed,
  MemoryVoltage,
  Unused11,  // Always 0 V.
  MemorySize,
  Rail3V3,
  Rail5V,
  Rail12V,
  CpuFan,
  Chassis1Fan,
  Chassis2Fan,
  Unused19,
  Unused20,
  SpareFan,
};

struct SystemInfoLine {
  std::u16string text;   // At most kSystemInfoLineLength characters.
  int64_t fanSpeed = 0;  // For the fan lines, their RPM.
};
inline constexpr size_t kSystemInfoLineLength = 80;

struct BoardInformationTable {
  int64_t (*readValue)(BoardValue value);
  size_t fanPageFans;
  size_t memorySlots;
  std::u16string (*formatMemorySlotLine)(size_t slot);
  // Nothing for a line that has no text, and when the Setup or Tavifan variable is missing.
  std::optional<SystemInfoLine> (*formatSystemInfoLine)(InfoLine line);
  size_t easyModeFans;
  size_t storageEntries;
  // The line stays the storage list's own; empty before the list is built or past its end.
  std::u16string_view (*getStorageLine)(size_t entry);
};

// The table of this board. The fan pages set fanPageFans to what they find.
BoardInformationTable& BoardInformation();

// This board's readers, which the table names.
int64_t ReadBoardValue(BoardValue value);
std::optional<SystemInfoLine> FormatSystemInfoLine(InfoLine line);
std::u16string FormatMemorySlotLine(size_t slot);
std::u16string_view GetStorageLine(size_t entry);

// Reads the drives on the SATA connectors and the M.2 slot into the storage list, once per start of the graphical
// setup.
void BuildStorageList();

}  // namespace pages
