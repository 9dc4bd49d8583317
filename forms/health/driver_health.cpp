#include "forms/health/driver_health.h"

#include <algorithm>
#include <vector>

#include "engine/base/device_names.h"
#include "engine/base/format.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/component_name.h"
#include "uefi/protocols/driver_health.h"
#include "uefi/variable.h"

namespace forms {
namespace {

using efi::HealthStatus;

constexpr VariableId kControllerCount{u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid};
constexpr size_t kMaxMessages = 15;

constexpr std::u16string_view kDriverHealthStatusText[] = {
    u"Healthy", u"Repair Required", u"Configuration Required", u"Failed", u"Reconnect Required", u"Reboot Required",
};

struct DriverHealthNode {
  efi::Handle controller = nullptr;
  efi::Handle child = nullptr;  // Null for the controller itself.
  HealthStatus status = HealthStatus::Healthy;
};

struct ChosenDriver {
  efi::Handle handle = nullptr;
  std::vector<DriverHealthNode> nodes;
};

ChosenDriver& Chosen() { return ModuleState<ChosenDriver>(); }

efi::Handle FindDriver(size_t index) {
  for (const efi::Handle handle : HandlesWith(efi::DriverHealth::kGuid)) {
    if (ProtocolOn<efi::DriverHealth>(handle) && index-- == 0) return handle;
  }
  return nullptr;
}

Result<HealthStatus> AskStatus(efi::DriverHealth* health, efi::Handle controller, efi::Handle child) {
  if (!health) return Status::NotFound;
  HealthStatus status{};
  TRY(health->GetHealthStatus(health, controller, child, &status, nullptr, nullptr));
  return status;
}

struct HealthReport {
  HealthStatus status{};
  std::u16string messages;
  efi::HiiHandle form = nullptr;
};

Result<HealthReport> AskReport(efi::DriverHealth& health, const DriverHealthNode& node) {
  HealthReport report;
  PoolPtr<efi::HealthMessage> list;
  const Status asked =
      health.GetHealthStatus(&health, node.controller, node.child, &report.status, Out(list), &report.form);
  TRY(asked);
  for (size_t i = 0; list && i < kMaxMessages && list.get()[i].strings; ++i) {
    const efi::HealthMessage& message = list.get()[i];
    if (const auto text = engine::FindHiiString(message.strings, message.text)) report.messages += *text + u'\n';
  }
  return report;
}

std::u16string Label(std::u16string name, HealthStatus status) {
  const auto row = static_cast<size_t>(status);
  return row < std::size(kDriverHealthStatusText)
             ? engine::FormatWideString(u"%s     %s", name, kDriverHealthStatusText[row])
             : name;
}

std::string FirstLanguage(const efi::ComponentName& names) {
  const std::string_view languages = names.supportedLanguages ? names.supportedLanguages : "";
  return std::string(languages.substr(0, languages.find(';')));
}

std::optional<std::u16string> DriverName(efi::Handle driver) {
  const char16_t* name = nullptr;
  auto* names = ProtocolOn<efi::ComponentName>(driver);
  if (names && Succeeded(names->GetDriverName(names, FirstLanguage(*names).c_str(), &name)) && name) return name;
  if (const Result<DevicePath> path = DevicePath::Of(driver)) return engine::DevicePathToDisplayText(*path);
  return std::nullopt;
}

std::u16string ControllerName(efi::Handle driver, const DriverHealthNode& node) {
  const char16_t* name = nullptr;
  auto* names = ProtocolOn<efi::ComponentName>(driver);
  if (names &&
      Succeeded(names->GetControllerName(names, node.controller, node.child, FirstLanguage(*names).c_str(), &name)) &&
      name) {
    return name;
  }
  return engine::FormatWideString(u"Controller %x Child %x", reinterpret_cast<uintptr_t>(node.controller),
                                  reinterpret_cast<uintptr_t>(node.child));
}

// The protocol cannot list what a driver manages, so every handle is tried.
std::vector<DriverHealthNode> BuildDriverHealthControllerList(efi::DriverHealth* health) {
  std::vector<DriverHealthNode> nodes;
  const std::vector<efi::Handle> handles = AllHandles();
  for (const efi::Handle controller : handles) {
    const Result<HealthStatus> own = AskStatus(health, controller, nullptr);
    if (!own) continue;
    nodes.push_back({controller, nullptr, *own});
    for (const efi::Handle child : handles) {
      if (const auto status = AskStatus(health, controller, child)) nodes.push_back({controller, child, *status});
    }
  }
  return nodes;
}

// Returns whether the user chose the first button.
bool ShowBox(const std::u16string& message, efi::BoxType type) {
  uint8_t answer = efi::kSecondButton;
  const std::u16string title = engine::GetHiiString(Str::DriverHealth);
  return Succeeded(engine::BootConsole().ShowMessageBox(title.c_str(), message.c_str(), type, &answer)) &&
         answer == efi::kFirstButton;
}

void LeadToForm(ControlRecord& control, efi::HiiHandle form) {
  std::deque<PageRecord>& pages = Tables().pages;
  const auto page = std::find_if(pages.begin(), pages.end(), [form](const PageRecord& p) { return p.handle == form; });
  if (page == pages.end()) return;
  control.destinationPage = page->index;
  page->unlisted = false;
  page->parent = control.page;
}

void ShowReport(efi::DriverHealth& health, const DriverHealthNode& node, ControlRecord& control) {
  const Result<HealthReport> report = AskReport(health, node);
  if (!report) return;
  if (!report->messages.empty()) ShowBox(report->messages, efi::BoxType::Ok);
  const bool configure =
      node.status == HealthStatus::ConfigurationRequired || report->status == HealthStatus::ConfigurationRequired;
  if (configure && report->form) LeadToForm(control, report->form);
}

Status Repair(efi::DriverHealth& health, const DriverHealthNode& node) {
  return health.Repair(&health, node.controller, node.child, nullptr);
}

void OfferReconnect(const DriverHealthNode& node) {
  if (!ShowBox(engine::GetHiiString(Str::DriverHealthReconnect), efi::BoxType::OkCancel)) return;
  BootServices().DisconnectController(node.controller, nullptr, nullptr);
  BootServices().ConnectController(node.controller, nullptr, nullptr, true);
}

// One reboot should do for all of the driver's controllers.
void OfferReboot(efi::DriverHealth& health) {
  if (!ShowBox(engine::GetHiiString(Str::DriverHealthReboot), efi::BoxType::OkCancel)) return;
  for (const DriverHealthNode& node : std::exchange(Chosen().nodes, {})) {
    if (node.status == HealthStatus::RepairRequired) Repair(health, node);
  }
  RuntimeServices().ResetSystem(efi::ResetType::Cold, Status::Success, 0, nullptr);
}

}  // namespace

std::optional<std::u16string> GetDriverHealthDriverText(size_t index) {
  const efi::Handle driver = FindDriver(index);
  if (!driver) return std::nullopt;
  const Result<HealthStatus> status = AskStatus(ProtocolOn<efi::DriverHealth>(driver), nullptr, nullptr);
  const std::optional<std::u16string> name = DriverName(driver);
  if (!name) return engine::FormatWideString(u"Driver At Handle %x", reinterpret_cast<uintptr_t>(driver));
  return status ? Label(*name, *status) : *name;
}

Status RefreshDriverHealthControllerList(size_t index) {
  const efi::Handle driver = FindDriver(index);
  Chosen() = {driver, BuildDriverHealthControllerList(ProtocolOn<efi::DriverHealth>(driver))};
  const uint64_t count = Chosen().nodes.size();
  TRY(WriteVariable(kControllerCount, kVolatileBootOnly, BytesOf(count)));
  engine::RefreshWorkingVariable(engine::kHealthControllerCountVariable);
  return Status::Success;
}

std::optional<std::u16string> GetDriverHealthControllerText(size_t entry) {
  if (entry >= Chosen().nodes.size()) return std::nullopt;
  DriverHealthNode& node = Chosen().nodes[entry];
  const Result<HealthStatus> status =
      AskStatus(ProtocolOn<efi::DriverHealth>(Chosen().handle), node.controller, node.child);
  if (!status) return std::nullopt;
  node.status = *status;
  return Label(ControllerName(Chosen().handle, node), node.status);
}

void RunDriverHealthAction(ControlRecord& control, size_t entry) {
  auto* health = ProtocolOn<efi::DriverHealth>(Chosen().handle);
  if (!health || entry >= Chosen().nodes.size()) return;
  const DriverHealthNode node = Chosen().nodes[entry];
  switch (node.status) {
    case HealthStatus::RepairRequired:
      if (Succeeded(Repair(*health, node))) ShowReport(*health, node, control);
      break;
    case HealthStatus::Healthy:
    case HealthStatus::ConfigurationRequired:
    case HealthStatus::Failed:
      ShowReport(*health, node, control);
      break;
    case HealthStatus::ReconnectRequired:
      OfferReconnect(node);
      break;
    case HealthStatus::RebootRequired:
      OfferReboot(*health);
      break;
  }
}

}  // namespace forms
