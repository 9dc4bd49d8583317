#include "board/screen_keyboard/key_source.h"

#include <memory>
#include <vector>

#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace board {
namespace {

// The console gathers the keyboards whose handles carry this.
constexpr Guid kConsoleInputDevice = "D3B36F2B-D551-11D4-9A46-0090273FC14D"_guid;

struct KeyListener {
  efi::KeyData key;
  efi::SimpleTextInputEx::KeyNotify notify;
};

struct KeySource {
  efi::SimpleTextInput input{};
  efi::SimpleTextInputEx inputEx{};
  Event keyWaiting;
  std::vector<efi::InputKey> keys;  // Touched at notify priority only.
  std::vector<std::unique_ptr<KeyListener>> listeners;
};

KeySource& Source() { return ModuleState<KeySource>(); }

template <typename Protocol>
Status EFIAPI Reset(Protocol*, efi::Boolean) {
  const TplGuard exclusive(efi::Tpl::Notify);
  Source().keys.clear();
  return Status::Success;
}

Status EFIAPI ReadKeyStroke(efi::SimpleTextInput*, efi::InputKey* key) {
  if (!key) return Status::InvalidParameter;
  const TplGuard exclusive(efi::Tpl::Notify);
  if (Source().keys.empty()) return Status::NotReady;
  *key = Source().keys.front();
  Source().keys.erase(Source().keys.begin());
  return Status::Success;
}

Status EFIAPI ReadKeyStrokeEx(efi::SimpleTextInputEx*, efi::KeyData* key) {
  if (!key) return Status::InvalidParameter;
  *key = {};
  return ReadKeyStroke(nullptr, &key->key);
}

// There are no lock keys to set.
Status EFIAPI SetState(efi::SimpleTextInputEx*, const uint8_t*) { return Status::Success; }

Status EFIAPI RegisterKeyNotify(efi::SimpleTextInputEx*, const efi::KeyData* key,
                                efi::SimpleTextInputEx::KeyNotify notify, void** handle) {
  if (!key || !notify || !handle) return Status::InvalidParameter;
  *handle = Source().listeners.emplace_back(new KeyListener{*key, notify}).get();
  return Status::Success;
}

Status EFIAPI UnregisterKeyNotify(efi::SimpleTextInputEx*, void* handle) {
  const size_t removed =
      std::erase_if(Source().listeners, [handle](const auto& entry) { return entry.get() == handle; });
  return removed != 0 ? Status::Success : Status::InvalidParameter;
}

}  // namespace

Status InstallKeySource() {
  KeySource& source = Source();
  if (source.keyWaiting) return Status::Success;
  source.keyWaiting = TRY(Event::Waitable([&source] {
    if (!source.keys.empty()) source.keyWaiting.Signal();
  }));
  source.input = {Reset, ReadKeyStroke, source.keyWaiting.raw()};
  source.inputEx = {Reset, ReadKeyStrokeEx, source.keyWaiting.raw(), SetState, RegisterKeyNotify, UnregisterKeyNotify};

  const efi::Handle handle = TRY(InstallProtocol(source.input));
  TRY(InstallProtocol(source.inputEx, handle));
  TRY(InstallProtocol(kConsoleInputDevice, nullptr, handle));
  return BootServices().ConnectController(handle, nullptr, nullptr, false);
}

void TypeKey(efi::InputKey key) {
  efi::KeyData pressed{.key = key};
  // By index, since a listener may register or unregister others.
  for (size_t index = 0; index < Source().listeners.size(); ++index) {
    const KeyListener listener = *Source().listeners[index];
    const efi::KeyData& wanted = listener.key;
    const bool sameKey = wanted.key.scanCode == key.scanCode && wanted.key.unicodeChar == key.unicodeChar;
    if (sameKey && wanted.shiftState == 0) listener.notify(&pressed);
  }
  const TplGuard exclusive(efi::Tpl::Notify);
  Source().keys.push_back(key);
}

}  // namespace board
