#include "engine/hooks/hooks.h"

#include "engine/hooks/default_handlers.h"
#include "engine/hooks/hook_table.h"
#include "engine/post/hot_keys.h"
#include "engine/post/password_checks.h"
#include "engine/security/passwords.h"
#include "uefi/module_state.h"

namespace engine {
namespace {

HookTable& Table() { return ModuleState<HookTable>(); }

// Runs the handlers in order, or the default when the table leaves the hook out, and gives the last result. A hook
// listed without handlers gives 0.
template <typename Signature, typename... Arguments>
auto Dispatch(const HandlerList<Signature>& handlers, Signature* fallback, const Arguments&... arguments) {
  if (!handlers.listed()) return fallback(arguments...);
  using Answer = decltype(fallback(arguments...));
  if (handlers.empty()) return Answer();
  auto handler = handlers.begin();
  for (; handler + 1 != handlers.end(); ++handler) (*handler)(arguments...);
  return (*handler)(arguments...);
}

// Loading defaults is the work of the forms engine, so only the table can name it.
Status RefuseDefaults(const VariableSet&, const MessagePopupDescriptor*) { return Status::Unsupported; }

}  // namespace

void UseHookTable(const HookTable& table) { Table() = table; }

void RunHook(Hook hook, HookHandler fallback) {
  for (const HookRow& row : Table().rows) {
    if (row.hook != hook) continue;
    for (const HookHandler handler : row.handlers) handler();
    return;
  }
  if (fallback) fallback();
}

void RunKeyPollHook() { RunHook(Hook::KeyPoll, PollPostHotKeysHook); }

bool RunPostPasswordHook() {
  if (!Table().postPassword.listed()) return CheckPostPasswordHook();
  bool prompted = false;
  for (const auto handler : Table().postPassword) prompted |= handler();
  return prompted;
}

KeyAction MapKeyToAction(const efi::KeyData& key) { return Dispatch(Table().mapKey, MapKeyToActionDefault, key); }

KeyAction MapMouseEventToAction(uint32_t eventKind) {
  return Dispatch(Table().mapMouseEvent, MapMouseEventToActionDefault, eventKind);
}

void RunPasswordEncodeHook(std::span<char16_t> field) { Dispatch(Table().encodePassword, ScramblePasswordHook, field); }

Status RunLoadDefaultsHook(const VariableSet& defaults, const MessagePopupDescriptor* question) {
  return Dispatch(Table().loadDefaults, RefuseDefaults, defaults, question);
}

ColorScheme GetColorScheme() { return Dispatch(Table().colorScheme, GetColorSchemeDefault); }

}  // namespace engine
