// The setup takes any error from CHANGING as a driver's refusal of the new value. The base firmware's drivers answer
// Unsupported when they have no opinion and only want to hear of CHANGED, so the board turns that into consent.
#include <map>

#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii.h"

namespace {

struct Adapter {
  Event onInstall;
  std::map<const efi::HiiConfigAccess*, decltype(efi::HiiConfigAccess::Callback)> callbacks;
};

Status EFIAPI Callback(efi::HiiConfigAccess* self, efi::BrowserAction action, efi::QuestionId question,
                       efi::IfrType type, efi::IfrTypeValue* value, efi::BrowserActionRequest* request) {
  const Status status = ModuleState<Adapter>().callbacks.at(self)(self, action, question, type, value, request);
  return status == Status::Unsupported && action == efi::BrowserAction::Changing ? Status::Success : status;
}

void AdaptAll() {
  for (efi::HiiConfigAccess* access : LocateAll<efi::HiiConfigAccess>()) {
    if (!access->Callback || access->Callback == Callback) continue;
    ModuleState<Adapter>().callbacks[access] = std::exchange(access->Callback, Callback);
  }
}

}  // namespace

Status ModuleMain() {
  ModuleState<Adapter>().onInstall = TRY(Event::OnProtocol(efi::HiiConfigAccess::kGuid, AdaptAll));
  AdaptAll();
  return Status::Success;
}
