// Reports what arrives through the board's key-code and pointer protocols. F1 and F2 crash it, in two ways.
#include <vector>

#include "runtime/entry.h"
#include "tests/guest/instead_of_setup.h"
#include "uefi/log.h"
#include "uefi/platform/key_code.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "uefi/protocols/graphics_output.h"

namespace {

[[gnu::noinline]] void ExecuteInvalidInstruction() { __builtin_trap(); }
[[gnu::noinline]] int ReadBeyondVector(size_t index) { return std::vector<int>(1).at(index); }

void EchoKey(efi::KeyCodeProtocol& keys) {
  efi::KeyRecord record{};
  if (Failed(keys.ReadKey(&keys, &record))) return;
  if (record.key.scanCode == efi::ScanCode::F1) ExecuteInvalidInstruction();
  if (record.key.scanCode == efi::ScanCode::F2) Log("{}", ReadBeyondVector(record.shiftState));
  Log("key {} {} {}", record.key.scanCode, record.key.unicodeChar, LogHex{record.shiftState});
}

Status Echo() {
  auto* keys = ProtocolOn<efi::KeyCodeProtocol>(SystemTable().consoleInHandle);
  auto* pointer = Locate<efi::PointerProtocol>();
  auto* screen = Locate<efi::GraphicsOutput>();
  if (!keys || !pointer || !screen) return Status::NotFound;
  TRY(pointer->SetArea(pointer, 0, 0, screen->mode->info->horizontalResolution,
                       screen->mode->info->verticalResolution));
  Log("listening");
  for (efi::PointerButton last{}, button{};; last = button) {
    EchoKey(*keys);
    uint32_t x = 0, y = 0, z = 0;
    TRY(pointer->Update(pointer));
    TRY(pointer->GetPosition(pointer, &x, &y, &z));
    TRY(pointer->GetButton(pointer, &button));
    if (button != last) Log("button {} at {},{}", button, x, y);
    pointer->Idle(nullptr);
  }
}

}  // namespace

Status ModuleMain() { return RunInsteadOfSetup(Echo); }
