#include "board/settings/settings_driver.h"

#include "board/settings/board_formset.h"
#include "board/settings/factory_state.h"
#include "board/settings/live_texts.h"
#include "board/settings/profile_codec.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_service.h"
#include "uefi/protocol.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/text.h"

namespace board {
namespace {

constexpr VariableId kSetup = kVariableOf<efi::SetupVariable>;
constexpr VariableId kDriverHealthCount{u"DriverHealthCount", "84D2E6A9-0B37-4F18-95C4-7A1E3B60F8D2"_guid};

struct SettingsDriver {
  DevicePath path;
  efi::HiiConfigAccess access{};
  efi::HiiConfigRouting* routing = nullptr;
  efi::HiiHandle forms = nullptr;
  Event setupEntered;
};

SettingsDriver& Driver() { return ModuleState<SettingsDriver>(); }

std::u16string Hex(ByteSpan bytes) {
  std::u16string text;
  for (uint8_t byte : bytes) text += {u"0123456789abcdef"[byte >> 4], u"0123456789abcdef"[byte & 0xF]};
  return text;
}

std::u16string HexOfNumber(uint16_t number) { return Hex(BytesOf(__builtin_bswap16(number))); }

// How every configuration string about the Setup variable begins.
std::u16string SetupHeaderStart() {
  std::u16string start = u"GUID=" + Hex(BytesOf(kSetup.vendor)) + u"&NAME=";
  for (char16_t character : std::u16string_view(kSetup.name)) start += HexOfNumber(character);
  return start + u"&PATH=";
}

bool IsAboutSetup(std::u16string_view configuration) {
  const std::u16string start = SetupHeaderStart();
  return EqualsIgnoringCase(configuration.substr(0, start.size()), start);
}

// No request, or one that names no part of the variable, asks for all of it.
Status EFIAPI ExtractConfig(efi::HiiConfigAccess*, const char16_t* request, const char16_t** progress,
                            char16_t** results) {
  if (!progress || !results) return Status::InvalidParameter;
  *progress = request;
  std::u16string text = request ? request : SetupHeaderStart() + Hex(Driver().path.bytes());
  if (!IsAboutSetup(text)) return Status::NotFound;

  const Bytes value = StoredOrFactoryValue(kSetup);
  const size_t requestLength = text.size();
  if (text.find(u"&OFFSET=") == text.npos) text += u"&OFFSET=0&WIDTH=" + HexOfNumber(value.size());

  const char16_t* reached = text.c_str();
  efi::HiiConfigRouting* routing = Driver().routing;
  const Status status = routing->BlockToConfig(routing, text.c_str(), value.data(), value.size(), results, &reached);
  if (request) *progress = request + std::min<size_t>(reached - text.c_str(), requestLength);
  return status;
}

Status EFIAPI RouteConfig(efi::HiiConfigAccess*, const char16_t* configuration, const char16_t** progress) {
  if (!configuration || !progress) return Status::InvalidParameter;
  *progress = configuration;
  if (!IsAboutSetup(configuration)) return Status::NotFound;

  const Bytes before = StoredOrFactoryValue(kSetup);
  Bytes value = before;
  size_t size = value.size();
  TRY(Driver().routing->ConfigToBlock(Driver().routing, configuration, value.data(), &size, progress));
  if (value == before) return Status::Success;

  uint32_t attributes = 0;
  if (!ReadVariable(kSetup, &attributes)) attributes = kPersistentRuntime;
  return WriteVariable(kSetup, attributes, value);
}

Status OpenProfilePage() {
  auto* service = Locate<efi::BoardService>();
  return service ? service->LaunchOcProfilePage(RunProfileCodec) : Status::Unsupported;
}

Status EFIAPI Callback(efi::HiiConfigAccess*, efi::BrowserAction action, efi::QuestionId question, efi::IfrType,
                       efi::IfrTypeValue*, efi::BrowserActionRequest*) {
  using enum efi::BrowserAction;
  if (action != Retrieve && action != Changing && action != Changed) return Status::Unsupported;
  if (question == BoardFormSet::Question::TuningProfile) return action == Changed ? OpenProfilePage() : Status::Success;
  // The setup pages ask for a fresh reading by announcing a change to the same value.
  if (action != Changed) ShowReading(Driver().forms, static_cast<efi::Sensor>(question));
  return Status::Success;
}

// By now the devices are connected and every module of the board has started.
void OnSetupEntered() {
  ShowSystemInformation(Driver().forms);
  const auto drivers = static_cast<uint16_t>(HandlesWith(efi::DriverHealth::kGuid).size());
  WriteVariable(kDriverHealthCount, kVolatileBootOnly, BytesOf(drivers));
}

}  // namespace

Status InstallSettingsDriver() {
  SettingsDriver& driver = Driver();
  auto* database = Locate<efi::HiiDatabase>();
  driver.routing = Locate<efi::HiiConfigRouting>();
  if (!database || !driver.routing) return Status::NotFound;

  // Configuration strings find their driver by its device path.
  driver.path.Append(DevicePathNode{efi::kHardwareVendorNode, BytesOf(BoardFormSet::kGuid)});
  auto* path = const_cast<efi::DevicePathHeader*>(driver.path.raw());
  const efi::Handle handle = TRY(InstallProtocol(*path));
  driver.access = {ExtractConfig, RouteConfig, Callback};
  TRY(InstallProtocol(driver.access, handle));

  driver.setupEntered = TRY(Event::OnProtocol(efi::kSetupEnterEvent, OnSetupEntered));
  const auto* packages = reinterpret_cast<const efi::PackageListHeader*>(BoardFormSet::PackageList().data());
  return database->NewPackageList(database, packages, handle, &driver.forms);
}

}  // namespace board
