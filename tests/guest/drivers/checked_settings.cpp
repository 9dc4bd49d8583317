// A driver whose form checks its values, computes defaults, has a reset button and two actions that submit the form
// and leave it. It keeps its settings in a variable of its own, so that a test can read what was saved. On the page of
// its checks it applies the form, or leaves it, as soon as a value changes; its store refuses a kept value above 50;
// and it reports each save that it hears of.
#include "engine/base/hex_text.h"
#include "runtime/entry.h"
#include "tests/pages/checked_form_formset.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace {

using Checked = CheckedFormFormSet;

constexpr uint8_t kMostKept = 50;
constexpr Guid kSavedEvent = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;

struct Driver {
  DevicePath path;
  efi::HiiConfigAccess access{};
  efi::HiiConfigRouting* routing = nullptr;
  efi::HiiHandle forms = nullptr;
  Event savesHeard;
  int saves = 0;
};

Driver& State() { return ModuleState<Driver>(); }

const FactoryVariable& Settings() { return Checked::FactoryVariables().front(); }

Bytes StoredSettings() {
  const Result<Buffer> stored = ReadVariable(Settings().id());
  return stored && stored->size() == Settings().data.size() ? ToBytes(stored->span()) : ToBytes(Settings().data);
}

std::u16string HeaderStart() {
  return u"GUID=" + engine::BytesToLowerHexText(BytesOf(Settings().vendor)) + u"&NAME=" +
         engine::WideNameToHexText(Settings().name) + u"&PATH=";
}

bool IsAboutSettings(std::u16string_view configuration) {
  const std::u16string start = HeaderStart();
  return EqualsIgnoringCase(configuration.substr(0, start.size()), start);
}

Status EFIAPI ExtractConfig(efi::HiiConfigAccess*, const char16_t* request, const char16_t** progress,
                            char16_t** results) {
  if (!request || !progress || !results) return Status::InvalidParameter;
  *progress = request;
  if (!IsAboutSettings(request)) return Status::NotFound;
  const Bytes value = StoredSettings();
  efi::HiiConfigRouting* routing = State().routing;
  return routing->BlockToConfig(routing, request, value.data(), value.size(), results, progress);
}

Status EFIAPI RouteConfig(efi::HiiConfigAccess*, const char16_t* configuration, const char16_t** progress) {
  if (!configuration || !progress) return Status::InvalidParameter;
  *progress = configuration;
  if (!IsAboutSettings(configuration)) return Status::NotFound;
  Bytes value = StoredSettings();
  size_t size = value.size();
  TRY(State().routing->ConfigToBlock(State().routing, configuration, value.data(), &size, progress));
  Log("checked settings routed: {}", engine::BytesToLowerHexText(value));
  if (value[offsetof(Checked::CheckedSettings, kept)] > kMostKept) return Status::ProtocolError;
  return WriteVariable(Settings().id(), Settings().attributes, value);
}

// Both actions stand for a driver that has what it needs from its form.
Status EFIAPI Callback(efi::HiiConfigAccess*, efi::BrowserAction action, efi::QuestionId question, efi::IfrType,
                       efi::IfrTypeValue*, efi::BrowserActionRequest* request) {
  if (action == efi::BrowserAction::Changing && question == Checked::Question::Applied) {
    *request = efi::BrowserActionRequest::FormApply;
  } else if (action == efi::BrowserAction::Changing && question == Checked::Question::Left) {
    *request = efi::BrowserActionRequest::FormSubmitExit;
  }
  const bool submits = question == Checked::Question::Submit || question == Checked::Question::SubmitDetails;
  if (action != efi::BrowserAction::Changed || !submits) return Status::Success;
  *request = efi::BrowserActionRequest::FormSubmitExit;
  Log("checked form submitted: {}", question);
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  Driver& driver = State();
  auto* database = Locate<efi::HiiDatabase>();
  driver.routing = Locate<efi::HiiConfigRouting>();
  if (!database || !driver.routing) return Status::NotFound;

  // Configuration strings find their driver by its device path.
  driver.path.Append(DevicePathNode{efi::kHardwareVendorNode, BytesOf(Checked::kGuid)});
  auto* path = const_cast<efi::DevicePathHeader*>(driver.path.raw());
  const efi::Handle handle = TRY(InstallProtocol(*path));
  driver.access = {ExtractConfig, RouteConfig, Callback};
  TRY(InstallProtocol(driver.access, handle));
  driver.savesHeard =
      TRY(Event::OnProtocol(kSavedEvent, [] { Log("checked settings heard a save: {}", ++State().saves); }));
  const auto* packages = reinterpret_cast<const efi::PackageListHeader*>(Checked::PackageList().data());
  return database->NewPackageList(database, packages, handle, &driver.forms);
}
