#include "board/settings/live_texts.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "board/settings/board_formset.h"
#include "uefi/module_state.h"
#include "uefi/platform/firmware_identity.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace board {
namespace {

// These texts are the same in every language, so the forms hold them in their base language alone, and a reader of
// any other language falls back to it.
constexpr char kBaseLanguage[] = "en-US";

// Writing a string copies its whole package, so only real changes are written.
struct ShownTexts {
  std::map<efi::StringId, std::u16string> byId;
};

void Show(efi::HiiHandle forms, efi::StringId id, const std::u16string& text) {
  auto* strings = Locate<efi::HiiString>();
  if (!strings || std::exchange(ModuleState<ShownTexts>().byId[id], text) == text) return;
  strings->SetString(strings, forms, id, kBaseLanguage, text.c_str(), nullptr);
}

std::u16string Decimal(int64_t number) { return Widen(std::to_string(number)); }

// `value` counts in units of 1 / `scale`, which is a power of ten.
std::u16string FixedPoint(int64_t value, int scale) {
  const int64_t magnitude = std::abs(value);
  return (value < 0 ? u"-" : u"") + Decimal(magnitude / scale) + u'.' + Decimal(scale + magnitude % scale).substr(1);
}

std::optional<std::u16string> ReadingText(const efi::SensorProtocol& sensors, efi::Sensor sensor) {
  using enum efi::Sensor;
  switch (sensor) {
    case CpuTemperature:
    case BoardTemperature:
      return Decimal(sensors.ReadTenthsOfDegrees(sensor) / 10) + u"°C";
    case CpuFan:
    case ChassisFan1:
    case ChassisFan2: {
      const int32_t speed = sensors.ReadRevolutionsPerMinute(sensor);
      return speed == 0 ? u"N/A" : Decimal(speed) + u" RPM";
    }
    case CoreVoltage:
    case Rail3V3:
    case Rail5V:
    case Rail12V:
      return FixedPoint(sensors.ReadMillivolts(sensor), 1000) + u" V";
    default:
      return std::nullopt;
  }
}

}  // namespace

void ShowSystemInformation(efi::HiiHandle forms) {
  using String = BoardFormSet::String;
  const FirmwareIdentity firmware = RunningFirmware();
  Show(forms, String::Model, Widen(firmware.model));
  Show(forms, String::Version, Widen(firmware.version));
  Show(forms, String::BuildDate, Widen(firmware.date));

  const efi::ProcessorRecord* processor = nullptr;
  auto* names = Locate<efi::ProcessorNameProtocol>();
  if (names && Succeeded(names->GetProcessor(names, 0, &processor)))
    Show(forms, String::Processor, Widen(processor->name));

  if (const auto* info = Locate<efi::BoardInfoProtocol>()) {
    Show(forms, String::ProcessorSpeed, Decimal(info->processorMegahertz) + u" MHz");
    Show(forms, String::MemorySize, Decimal(info->memoryMegabytes) + u" MB");
    Show(forms, String::MemorySpeed, Decimal(info->memoryMegahertz) + u" MHz");
  }
}

void ShowReading(efi::HiiHandle forms, efi::Sensor sensor) {
  const auto* sensors = Locate<efi::SensorProtocol>();
  if (!sensors) return;
  if (const auto text = ReadingText(*sensors, sensor)) Show(forms, static_cast<efi::StringId>(sensor), *text);
}

}  // namespace board
