#include "board/console/console.h"
#include "uefi/module_state.h"
#include "uefi/platform/key_code.h"
#include "uefi/protocol.h"

namespace board {
namespace {

struct KeyCodes {
  efi::KeyCodeProtocol protocol{};
  efi::SimpleTextInputEx* keyboards = nullptr;
};

Status EFIAPI Reset(efi::KeyCodeProtocol*, efi::Boolean extendedVerification) {
  efi::SimpleTextInputEx* keyboards = ModuleState<KeyCodes>().keyboards;
  return keyboards->Reset(keyboards, extendedVerification);
}

Status EFIAPI ReadKey(efi::KeyCodeProtocol*, efi::KeyRecord* record) {
  if (!record) return Status::InvalidParameter;
  efi::SimpleTextInputEx* keyboards = ModuleState<KeyCodes>().keyboards;
  efi::KeyData key{};
  TRY(keyboards->ReadKeyStrokeEx(keyboards, &key));
  *record = {.key = key.key, .shiftState = key.shiftState, .toggleState = key.toggleState};
  return Status::Success;
}

}  // namespace

Status InstallKeyCodes() {
  KeyCodes& state = ModuleState<KeyCodes>();
  state.keyboards = ProtocolOn<efi::SimpleTextInputEx>(SystemTable().consoleInHandle);
  if (!state.keyboards) return Status::NotFound;
  state.protocol = {Reset, ReadKey, state.keyboards->waitForKeyEx};
  return InstallProtocol(state.protocol, SystemTable().consoleInHandle).status();
}

}  // namespace board
