// Stands between the other drivers' forms and whoever calls them, and logs every call that a driver or the platform's
// configuration routing receives, with what it was given, in the order made:
//
//   driver call: access <path> callback <action> <question> <type> <value bytes>
//   driver call: access <path> extract <request> | access <path> route <configuration>
//   driver call: routing extract <request> | routing export | routing route <configuration>
//   driver call returned: <status>
//
// A driver's configuration access is known by a digest of the device path of its handle. Whoever looks it up on the
// handle is handed a stand-in that logs and passes each call on, so that the driver's own instance stays as it is.
// The board adapts those instances in place, whenever one is installed: a look-up from such a notification, above
// the application's level, is handed the driver's own. The routing's conversions of blocks to text and back are left
// out: they change nothing that a driver sees.
#include <map>
#include <memory>

#include "runtime/entry.h"
#include "uefi/device_path.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"

namespace {

constexpr uint32_t kDigestBasis = 0x811C9DC5, kDigestPrime = 0x01000193;
constexpr int kDigestDigits = 8;

struct StandIn {
  efi::HiiConfigAccess access;  // first, so that the instance handed out is the stand-in
  efi::HiiConfigAccess* real;
  uint32_t path;
};

struct Recorder {
  efi::BootServices services;
  efi::HiiConfigRouting routing;
  std::map<efi::HiiConfigAccess*, std::unique_ptr<StandIn>> standIns;
};

Recorder& State() { return ModuleState<Recorder>(); }

std::u16string_view TextOf(const char16_t* text) { return text ? std::u16string_view(text) : u"(none)"; }

std::string HexBytes(const void* bytes, size_t size) {
  std::string text;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t byte = static_cast<const uint8_t*>(bytes)[i];
    text += "0123456789ABCDEF"[byte >> 4];
    text += "0123456789ABCDEF"[byte & 0xF];
  }
  return text;
}

uint32_t PathDigest(efi::Handle handle) {
  uint32_t digest = kDigestBasis;
  if (const Result<DevicePath> path = DevicePath::Of(handle)) {
    for (const uint8_t byte : path->bytes()) digest = (digest ^ byte) * kDigestPrime;
  }
  return digest;
}

Status Returned(Status status) {
  Log("driver call returned: {}", status);
  return status;
}

StandIn& StandInOf(efi::HiiConfigAccess* self) { return *reinterpret_cast<StandIn*>(self); }

Status EFIAPI AccessExtract(efi::HiiConfigAccess* self, const char16_t* request, const char16_t** progress,
                            char16_t** results) {
  const StandIn& standIn = StandInOf(self);
  Log("driver call: access {} extract {}", LogHex{standIn.path, kDigestDigits}, TextOf(request));
  return Returned(standIn.real->ExtractConfig(standIn.real, request, progress, results));
}

Status EFIAPI AccessRoute(efi::HiiConfigAccess* self, const char16_t* configuration, const char16_t** progress) {
  const StandIn& standIn = StandInOf(self);
  Log("driver call: access {} route {}", LogHex{standIn.path, kDigestDigits}, TextOf(configuration));
  return Returned(standIn.real->RouteConfig(standIn.real, configuration, progress));
}

Status EFIAPI AccessCallback(efi::HiiConfigAccess* self, efi::BrowserAction action, efi::QuestionId question,
                             efi::IfrType type, efi::IfrTypeValue* value, efi::BrowserActionRequest* request) {
  const StandIn& standIn = StandInOf(self);
  Log("driver call: access {} callback {} {} {} {}", LogHex{standIn.path, kDigestDigits}, static_cast<size_t>(action),
      question, static_cast<uint8_t>(type), value ? HexBytes(value, sizeof(*value)) : std::string("(none)"));
  return Returned(standIn.real->Callback(standIn.real, action, question, type, value, request));
}

Status EFIAPI RoutingExtract(efi::HiiConfigRouting* self, const char16_t* request, const char16_t** progress,
                             char16_t** results) {
  Log("driver call: routing extract {}", TextOf(request));
  return Returned(State().routing.ExtractConfig(self, request, progress, results));
}

Status EFIAPI RoutingExport(efi::HiiConfigRouting* self, char16_t** results) {
  Log("driver call: routing export");
  return Returned(State().routing.ExportConfig(self, results));
}

Status EFIAPI RoutingRoute(efi::HiiConfigRouting* self, const char16_t* configuration, const char16_t** progress) {
  Log("driver call: routing route {}", TextOf(configuration));
  return Returned(State().routing.RouteConfig(self, configuration, progress));
}

bool InNotification() {
  const efi::Tpl level = BootServices().RaiseTpl(efi::Tpl::HighLevel);
  BootServices().RestoreTpl(level);
  return level > efi::Tpl::Application;
}

void HandOutStandIn(efi::Handle handle, const Guid* protocol, void** interface) {
  if (*protocol != efi::HiiConfigAccess::kGuid || !interface || !*interface || InNotification()) return;
  auto* real = static_cast<efi::HiiConfigAccess*>(*interface);
  std::unique_ptr<StandIn>& standIn = State().standIns[real];
  if (!standIn) {
    standIn.reset(new StandIn{{AccessExtract, AccessRoute, AccessCallback}, real, PathDigest(handle)});
  }
  *interface = &standIn->access;
}

Status EFIAPI HandleProtocol(efi::Handle handle, const Guid* protocol, void** interface) {
  const Status status = State().services.HandleProtocol(handle, protocol, interface);
  if (Succeeded(status)) HandOutStandIn(handle, protocol, interface);
  return status;
}

Status EFIAPI OpenProtocol(efi::Handle handle, const Guid* protocol, void** interface, efi::Handle agent,
                           efi::Handle controller, uint32_t attributes) {
  const Status status = State().services.OpenProtocol(handle, protocol, interface, agent, controller, attributes);
  if (Succeeded(status)) HandOutStandIn(handle, protocol, interface);
  return status;
}

}  // namespace

Status ModuleMain() {
  auto* routing = Locate<efi::HiiConfigRouting>();
  if (!routing) return Status::NotFound;
  Recorder& state = State();
  state.routing = *routing;
  routing->ExtractConfig = RoutingExtract;
  routing->ExportConfig = RoutingExport;
  routing->RouteConfig = RoutingRoute;
  state.services = BootServices();
  BootServices().HandleProtocol = HandleProtocol;
  BootServices().OpenProtocol = OpenProtocol;
  return Status::Success;
}
