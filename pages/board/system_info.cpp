#include "pages/board/system_info.h"

#include <algorithm>
#include <array>

#include "engine/base/contains.h"
#include "engine/base/format.h"
#include "pages/board/board_values.h"
#include "pages/board/sata_connectors.h"
#include "pages/run_state.h"
#include "pages/working_settings.h"
#include "uefi/device_path.h"
#include "uefi/platform/board_readings.h"
#include "uefi/platform/firmware_identity.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/platform/tuning_variables.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace pages {
namespace {

using efi::Sensor;

constexpr std::u16string_view kLabelColor = u"\x1b[;37;m";
constexpr std::u16string_view kValueColor = u"\x1b[;45;m";
constexpr std::u16string_view kAlertColor = u"\x1b[;42;m";

constexpr size_t kFanPageFans = 3;
constexpr size_t kMemorySlots = 4;
constexpr size_t kEasyModeFans = 3;
constexpr size_t kStorageEntries = 7;

constexpr int64_t kMillivoltsPerVolt = 1000;
constexpr int64_t kTenths = 10;
constexpr int64_t kThousandths = 1000;

// A name this long is broken at its last blank that leaves the first line short enough.
constexpr size_t kProcessorNameBreak = 38;

constexpr char16_t kDimmNames[kMemorySlots][8] = {u"DIMM_A1", u"DIMM_A2", u"DIMM_B1", u"DIMM_B2"};

// The normal range of a reading; a value outside it is shown in red.
struct Range {
  int64_t lowest;
  int64_t highest;
};
constexpr Range kCoreVoltageRange{INT64_MIN, 1630};
constexpr Range kProcessorTemperatureRange{INT64_MIN, 84};
constexpr Range kBoardTemperatureRange{INT64_MIN, 59};
constexpr Range kMemoryVoltageRange{INT64_MIN, 2000};
constexpr Range kRail3V3Range{2970, 3630};
constexpr Range kRail5VRange{4500, 5500};
constexpr Range kRail12VRange{10800, 13200};

constexpr uint32_t kRpmPerLimitStep = 100;

// The SATA controllers and M.2 bridges of the platforms, known by their CPUID signature and package.
enum class SataPlace : uint8_t { OnRootBus, BehindBridgeFunction2, BehindBridgeFunction0 };
struct SataPlatform {
  uint32_t signature;
  PciAddress controller;
  PciAddress m2Bridge;
  SataPlace place;
  size_t m2Port;
  efi::PhysicalAddress strap;
};
constexpr uint32_t kDesktopPackage = 2;
constexpr SataPlatform kSataPlatforms[] = {
    {0x660F00, {0, 0x11, 0, 0}, {0, 2, 4, 0}, SataPlace::OnRootBus, 1, efi::kM2StrapNear},
    {0x800F00, {0, 8, 1, 0}, {0, 1, 3, 0}, SataPlace::BehindBridgeFunction2, 3, efi::kM2StrapFar},
    {0x810F00, {0, 8, 2, 0}, {0, 1, 2, 0}, SataPlace::BehindBridgeFunction0, 1, efi::kM2StrapFar},
};

constexpr uint8_t kSecondaryBusOffset = 0x19;
constexpr uint8_t kSubclassOffset = 0x0A;
constexpr uint8_t kIdeSubclass = 0x01;
constexpr uint8_t kIdeSecondFunction = 5;
constexpr size_t kIdeSecondFunctionPorts = 4;
constexpr uint8_t kBridgedSataFunction = 1;

// The chipsets behind whose bridge the M.2 slot sits, and where each bridge is in the configuration window.
constexpr uint32_t kM2Chipsets[] = {0x43B01022, 0x43B11022, 0x43B21022, 0x43B31022, 0x43C61022};
constexpr uint32_t kChipsetBridgeOffsets[] = {0x11000, 0x12000, 0x13000, 0x14000, 0x15000, 0x9000, 0xA000, 0xB000};

// ATA IDENTIFY, in words.
constexpr size_t kIdentifyWords = 256;
constexpr size_t kGeneralConfigurationWord = 0;
constexpr size_t kModelFirstWord = 27;
constexpr size_t kModelWords = 20;
constexpr uint16_t kAtapiBit = 1 << 15;
constexpr size_t kCommandSetWord = 83;
constexpr uint16_t kLba48Bit = 1 << 10;
constexpr size_t kSectors28Word = 60;
constexpr size_t kSectors28Words = 2;
constexpr size_t kSectors48Word = 100;
constexpr size_t kSectors48Words = 4;
constexpr size_t kSectorSizeInfoWord = 106;
constexpr uint16_t kSectorSizeValidMask = 0xC000;
constexpr uint16_t kSectorSizeValid = 0x4000;
constexpr uint16_t kLongSectorBit = 1 << 12;
constexpr size_t kSectorWordsWord = 117;  // A long sector's size, in words.
constexpr size_t kSectorWordsWords = 2;
constexpr uint64_t kBytesPerWord = 2;
constexpr unsigned kBitsPerWord = 16;
constexpr uint64_t kDefaultSectorSize = 512;
constexpr uint64_t kBytesPerGigabyte = 1000000000;
constexpr uint64_t kBytesPerTenthGigabyte = 100000000;

struct StorageList {
  std::array<std::u16string, kStorageEntries> entries;
};

StorageList& Storage() { return RunState<StorageList>(); }

int64_t ReadSensor(int32_t (EFIAPI* efi::SensorProtocol::*reader)(Sensor), Sensor sensor) {
  const auto* sensors = Locate<efi::SensorProtocol>();
  return sensors ? (sensors->*reader)(sensor) : 0;
}

int64_t Degrees(Sensor sensor) { return ReadSensor(&efi::SensorProtocol::ReadTenthsOfDegrees, sensor) / kTenths; }
int64_t Millivolts(Sensor sensor) { return ReadSensor(&efi::SensorProtocol::ReadMillivolts, sensor); }
int64_t Rpm(Sensor sensor) { return ReadSensor(&efi::SensorProtocol::ReadRevolutionsPerMinute, sensor); }

int64_t MemoryMillivolts() {
  auto* memory = Locate<efi::MemoryVoltageProtocol>();
  uint64_t millivolts = 0;
  return memory && Succeeded(memory->ReadMillivolts(&millivolts)) ? static_cast<int64_t>(millivolts) : 0;
}

std::u16string Marked(std::u16string text, int64_t value, Range range) {
  return value < range.lowest || value > range.highest ? std::u16string(kAlertColor) + text : text;
}

std::u16string Volts(int64_t millivolts) {
  return engine::FormatWideString(u"%d.%03d V", millivolts / kMillivoltsPerVolt, millivolts % kMillivoltsPerVolt);
}

std::u16string Celsius(int64_t degrees) { return engine::FormatWideString(u"%d", degrees) + u"°C"; }

// A reading, read once, shown in red outside its range.
std::u16string MarkedReading(BoardValue item, std::u16string (*text)(int64_t), Range range) {
  const int64_t value = ReadBoardValue(item);
  return Marked(text(value), value, range);
}

// The fraction without its trailing zeros: 36.5x, 36.25x, 36.125x, and 36x for none.
std::u16string Ratio(int64_t thousandths) {
  const int64_t whole = thousandths / kThousandths;
  int64_t fraction = thousandths % kThousandths;
  if (fraction == 0) return engine::FormatWideString(u"%dx", whole);
  std::u16string digits = engine::FormatWideString(u"%03d", fraction);
  digits.erase(digits.find_last_not_of(u'0') + 1);
  return engine::FormatWideString(u"%d.%sx", whole, digits);
}

std::u16string ProcessorName() {
  auto* names = Locate<efi::ProcessorNameProtocol>();
  const efi::ProcessorRecord* record = nullptr;
  if (!names || Failed(names->GetProcessor(names, 0, &record)) || !record || !record->name) return u" ";
  std::u16string name = engine::FormatWideString(u"%a", std::string_view(record->name));
  if (name.size() >= kProcessorNameBreak) {
    const size_t blank = name.find_last_of(u' ', kProcessorNameBreak - 1);
    if (blank != name.npos) name[blank] = u'\n';
  }
  return name;
}

std::u16string Identity() {
  const FirmwareIdentity firmware = RunningFirmware();
  return engine::FormatWideString(u"%a    BIOS Ver. %a", firmware.model, firmware.version);
}

struct FanLine {
  BoardValue value;
  size_t header;  // Whose lower speed limit applies.
};

std::u16string FanText(int64_t speed, const efi::TavifanVariable& fans, size_t header) {
  if (speed == 0) return std::u16string(kLabelColor) + std::u16string(kNotAvailable);
  const uint32_t limit = (fans.fans[header].lowSpeedLimit + 1u) * kRpmPerLimitStep;
  const std::u16string text = engine::FormatWideString(u"%d RPM", speed);
  return limit != kRpmPerLimitStep && speed <= limit ? std::u16string(kAlertColor) + text : text;
}

std::optional<FanLine> FanLineOf(InfoLine line) {
  switch (line) {
    case InfoLine::CpuFan:
      return FanLine{BoardValue::CpuFanSpeed, 0};
    case InfoLine::Chassis1Fan:
      return FanLine{BoardValue::Chassis1FanSpeed, 1};
    case InfoLine::Chassis2Fan:
      return FanLine{BoardValue::Chassis2FanSpeed, 2};
    case InfoLine::SpareFan:
      return FanLine{BoardValue::SpareFan3Speed, 0};
    default:
      return std::nullopt;
  }
}

std::optional<std::u16string> ReadingText(InfoLine line) {
  switch (line) {
    case InfoLine::Identity:
      return Identity();
    case InfoLine::ProcessorName:
      return ProcessorName();
    case InfoLine::ProcessorSpeed:
      return engine::FormatWideString(u"%d MHz", ReadBoardValue(BoardValue::ProcessorSpeed));
    case InfoLine::BaseClock: {
      const int64_t tenths = ReadBoardValue(BoardValue::BaseClock);
      return engine::FormatWideString(u"%d.%d MHz", tenths / kTenths, tenths % kTenths);
    }
    case InfoLine::ProcessorRatio:
      return Ratio(ReadBoardValue(BoardValue::ProcessorRatio));
    case InfoLine::CoreVoltage:
      return MarkedReading(BoardValue::CoreVoltage, Volts, kCoreVoltageRange);
    case InfoLine::ProcessorTemperature:
      return MarkedReading(BoardValue::ProcessorTemperature, Celsius, kProcessorTemperatureRange);
    case InfoLine::BoardTemperature:
      return MarkedReading(BoardValue::BoardTemperature, Celsius, kBoardTemperatureRange);
    case InfoLine::Memory:
      return engine::FormatWideString(u"%d MB (DDR4 %dMHz)", ReadBoardValue(BoardValue::MemorySize),
                                      ReadBoardValue(BoardValue::MemorySpeed));
    case InfoLine::MemorySpeed:
      return engine::FormatWideString(u"%d MHz", ReadBoardValue(BoardValue::MemorySpeed));
    case InfoLine::MemoryVoltage:
      return MarkedReading(BoardValue::MemoryVoltage, Volts, kMemoryVoltageRange);
    case InfoLine::Unused11:
      return Volts(0);
    case InfoLine::MemorySize:
      return engine::FormatWideString(u"%d MB", ReadBoardValue(BoardValue::MemorySize));
    case InfoLine::Rail3V3:
      return MarkedReading(BoardValue::Rail3V3, Volts, kRail3V3Range);
    case InfoLine::Rail5V:
      return MarkedReading(BoardValue::Rail5V, Volts, kRail5VRange);
    case InfoLine::Rail12V:
      return MarkedReading(BoardValue::Rail12V, Volts, kRail12VRange);
    default:
      return std::nullopt;
  }
}

std::u16string StorageLabel(size_t entry) {
  const std::u16string connector =
      entry == kM2Connector ? std::u16string(u"M.2: ") : engine::FormatWideString(u"SATA6G_%d: ", entry + 1);
  return std::u16string(kLabelColor) + connector + std::u16string(kValueColor);
}

const SataPlatform* FindSataPlatform() {
  const CpuidResult signature = Hardware::Cpuid(efi::kCpuidSignatureLeaf);
  if (signature.ebx >> efi::kPackageTypeShift != kDesktopPackage) return nullptr;
  for (const SataPlatform& platform : kSataPlatforms) {
    if ((signature.eax & efi::kCpuidSignatureMask) == platform.signature) return &platform;
  }
  return nullptr;
}

bool SameFunction(const efi::PciNode& node, const PciAddress& address) {
  return node.device == address.device && node.function == address.function;
}

uint8_t SecondaryBus(const PciAddress& bridge) {
  return Hardware::ReadPci<uint8_t>({bridge.bus, bridge.device, bridge.function, kSecondaryBusOffset});
}

// Where the M.2 slot's storage function is, behind the chipset's bridge; nothing when the chipset is not one that has
// the slot there.
std::optional<PciAddress> FindM2Function() {
  const auto* chipset = Locate<efi::ChipsetInfoProtocol>();
  const efi::ChipsetRecord* record = chipset ? chipset->record : nullptr;
  if (!record || record->bridge == efi::kNoChipsetBridge || record->bridge >= std::size(kChipsetBridgeOffsets)) {
    return std::nullopt;
  }
  if (!engine::Contains(kM2Chipsets, record->id)) {
    return std::nullopt;
  }
  const auto bus = Hardware::ReadMemory<uint8_t>(efi::kConfigurationWindow + kChipsetBridgeOffsets[record->bridge] +
                                                 kSecondaryBusOffset);
  return PciAddress{bus, 0, kBridgedSataFunction, 0};
}

PciAddress SataFunction(const SataPlatform& platform) {
  switch (platform.place) {
    case SataPlace::BehindBridgeFunction2:
      return {SecondaryBus(platform.controller), 0, 2, 0};
    case SataPlace::BehindBridgeFunction0:
      return {SecondaryBus(platform.controller), 0, 0, 0};
    default:
      return platform.controller;
  }
}

// Nothing for a port beyond the tables, whose disk is then left out.
std::optional<size_t> ConnectorEntry(const SataPlatform& platform, bool onBridge, uint8_t subclass, uint8_t pciFunction,
                                     uint32_t channel, uint32_t device) {
  if (subclass == kIdeSubclass) {
    size_t entry = device + 2 * size_t{channel};
    if (entry == 1 || entry == 2) entry = 3 - entry;
    if (pciFunction == kIdeSecondFunction) entry += kIdeSecondFunctionPorts;
    return entry;
  }
  // The M.2 bridge's ports are wired as those of the chipset's own SATA controller.
  if (onBridge) return ConnectorOfPort(channel, kChipsetSataConnectors);
  if (channel == platform.m2Port && M2SlotTakesPort(platform.strap)) return kM2Connector;
  return ConnectorOfPort(channel, kProcessorSataConnectors);
}

// A number that spans `count` words, the lowest first.
uint64_t Words(const std::array<uint16_t, kIdentifyWords>& identify, size_t first, size_t count) {
  uint64_t value = 0;
  for (size_t word = count; word-- > 0;) value = value << kBitsPerWord | identify[first + word];
  return value;
}

std::string DriveModel(const std::array<uint16_t, kIdentifyWords>& identify) {
  std::string model;
  for (size_t word = kModelFirstWord; word < kModelFirstWord + kModelWords; ++word) {
    model += static_cast<char>(identify[word] >> 8);
    model += static_cast<char>(identify[word] & 0xFF);
  }
  model.erase(model.find_last_not_of(' ') + 1);
  return model;
}

uint64_t DriveBytes(const std::array<uint16_t, kIdentifyWords>& identify) {
  if (!(identify[kCommandSetWord] & kLba48Bit))
    return Words(identify, kSectors28Word, kSectors28Words) * kDefaultSectorSize;
  const uint64_t sectors = Words(identify, kSectors48Word, kSectors48Words);
  const uint16_t info = identify[kSectorSizeInfoWord];
  const bool longSectors = (info & kSectorSizeValidMask) == kSectorSizeValid && (info & kLongSectorBit);
  return sectors *
         (longSectors ? kBytesPerWord * Words(identify, kSectorWordsWord, kSectorWordsWords) : kDefaultSectorSize);
}

std::u16string DriveText(const std::array<uint16_t, kIdentifyWords>& identify) {
  const std::string model = DriveModel(identify);
  if (identify[kGeneralConfigurationWord] & kAtapiBit) return engine::FormatWideString(u"%a ATAPI", model);
  const uint64_t bytes = DriveBytes(identify);
  return engine::FormatWideString(u"%a (%ld.%ldGB)", model, bytes / kBytesPerGigabyte,
                                  bytes % kBytesPerGigabyte / kBytesPerTenthGigabyte);
}

enum class DiskOutcome { Listed, Skipped, EndOfList };

DiskOutcome ListDisk(efi::Handle handle, const SataPlatform& platform) {
  auto* info = ProtocolOn<efi::DiskInfo>(handle);
  const auto path = DevicePath::Of(handle);
  const auto pci = path ? path->Find<efi::PciNode>() : std::nullopt;
  if (!info || !pci) return DiskOutcome::Skipped;
  const bool onBridge = SameFunction(*pci, platform.m2Bridge);
  if (!onBridge && !SameFunction(*pci, platform.controller)) return DiskOutcome::Skipped;

  PciAddress function = SataFunction(platform);
  if (onBridge) {
    if (IsDirectStorageController(*path)) return DiskOutcome::Skipped;
    const auto m2 = FindM2Function();
    if (!m2) return DiskOutcome::EndOfList;
    function = *m2;
  }
  const auto subclass = Hardware::ReadPci<uint8_t>({function.bus, function.device, function.function, kSubclassOffset});

  uint32_t channel = 0, device = 0;
  if (Failed(info->WhichIde(info, &channel, &device))) return DiskOutcome::Skipped;
  const auto entry = ConnectorEntry(platform, onBridge, subclass, pci->function, channel, device);
  if (!entry || *entry >= kStorageEntries) return DiskOutcome::Skipped;

  std::array<uint16_t, kIdentifyWords> identify{};
  uint32_t size = sizeof(identify);
  if (Failed(info->Identify(info, identify.data(), &size)) || size < sizeof(identify)) return DiskOutcome::Skipped;
  Storage().entries[*entry] = StorageLabel(*entry) + DriveText(identify);
  return DiskOutcome::Listed;
}

}  // namespace

BoardInformationTable& BoardInformation() {
  static BoardInformationTable table{ReadBoardValue,       kFanPageFans,  kMemorySlots,    FormatMemorySlotLine,
                                     FormatSystemInfoLine, kEasyModeFans, kStorageEntries, GetStorageLine};
  return table;
}

int64_t ReadBoardValue(BoardValue value) {
  const auto* info = Locate<efi::BoardInfoProtocol>();
  const auto fromInfo = [info](uint32_t efi::BoardInfoProtocol::*word) -> int64_t { return info ? info->*word : 0; };
  switch (value) {
    case BoardValue::ProcessorSpeed:
      return fromInfo(&efi::BoardInfoProtocol::processorMegahertz);
    case BoardValue::BaseClock:
      return fromInfo(&efi::BoardInfoProtocol::baseClockTenthsOfMegahertz);
    case BoardValue::ProcessorRatio:
      return fromInfo(&efi::BoardInfoProtocol::ratioThousandths);
    case BoardValue::CoreVoltage:
      return Millivolts(Sensor::CoreVoltage);
    case BoardValue::ProcessorTemperature:
      return Degrees(Sensor::CpuTemperature);
    case BoardValue::BoardTemperature:
      return Degrees(Sensor::BoardTemperature);
    case BoardValue::MemorySpeed:
      return fromInfo(&efi::BoardInfoProtocol::memoryMegahertz);
    case BoardValue::MemoryVoltage:
      return MemoryMillivolts();
    case BoardValue::MemorySize:
      return fromInfo(&efi::BoardInfoProtocol::memoryMegabytes);
    case BoardValue::Rail12V:
      return Millivolts(Sensor::Rail12V);
    case BoardValue::Rail5V:
      return Millivolts(Sensor::Rail5V);
    case BoardValue::Rail3V3:
      return Millivolts(Sensor::Rail3V3);
    case BoardValue::CpuFanSpeed:
      return Rpm(Sensor::CpuFan);
    case BoardValue::Chassis1FanSpeed:
      return Rpm(Sensor::ChassisFan1);
    case BoardValue::Chassis2FanSpeed:
      return Rpm(Sensor::ChassisFan2);
    case BoardValue::SpareFan1Speed:
    case BoardValue::SpareFan2Speed:
    case BoardValue::SpareFan3Speed:
      return Rpm(Sensor::None);
    default:
      return 0;
  }
}

std::optional<SystemInfoLine> FormatSystemInfoLine(InfoLine line) {
  const auto* fans = WorkingSettings<efi::TavifanVariable>();
  if (!WorkingSettings<efi::SetupVariable>() || !fans) return std::nullopt;
  SystemInfoLine result;
  if (const auto fan = FanLineOf(line)) {
    result.fanSpeed = ReadBoardValue(fan->value);
    result.text = FanText(result.fanSpeed, *fans, fan->header);
  } else if (auto text = ReadingText(line)) {
    result.text = std::move(*text);
  } else {
    return std::nullopt;
  }
  if (result.text.size() > kSystemInfoLineLength) result.text.resize(kSystemInfoLineLength);
  return result;
}

std::u16string FormatMemorySlotLine(size_t slot) {
  if (slot >= kMemorySlots) return {};
  std::u16string line = std::u16string(kLabelColor) + kDimmNames[slot] + u": " + std::u16string(kValueColor);
  auto* modules = Locate<efi::MemoryModuleProtocol>();
  if (!modules) return line;
  efi::MemoryModuleRecord module{};
  if (Failed(modules->GetModule(static_cast<uint8_t>(slot), &module))) return line + std::u16string(kNotAvailable);
  const std::u16string_view maker(module.maker, std::find(std::begin(module.maker), std::end(module.maker), u'\0'));
  line += engine::FormatWideString(u"%s %dMB %dMHz", maker, module.megabytes, module.megahertz);
  return line.substr(0, kSystemInfoLineLength);
}

void BuildStorageList() {
  StorageList& storage = Storage();
  for (size_t entry = 0; entry < kStorageEntries; ++entry) {
    storage.entries[entry] = StorageLabel(entry) + std::u16string(kNotAvailable);
  }
  const SataPlatform* platform = FindSataPlatform();
  if (!platform) return;
  for (efi::Handle handle : HandlesWith(efi::DiskInfo::kGuid)) {
    if (ListDisk(handle, *platform) == DiskOutcome::EndOfList) return;
  }
}

std::u16string_view GetStorageLine(size_t entry) {
  const StorageList& storage = Storage();
  return entry < kStorageEntries ? std::u16string_view(storage.entries[entry]) : u"";
}

}  // namespace pages
