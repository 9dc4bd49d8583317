#include "engine/post/console.h"

#include "uefi/platform/console_control.h"
#include "uefi/protocol.h"
#include "uefi/protocols/console.h"

namespace engine {
namespace {

constexpr Milliseconds kKeyWaitPause = 10ms;

void SetConsoleMode(efi::ScreenMode mode) {
  if (auto* control = Locate<efi::ConsoleControl>()) control->SetMode(control, mode);
}

}  // namespace

void SwitchConsoleToText() { SetConsoleMode(efi::ScreenMode::Text); }

void SwitchConsoleToGraphics() { SetConsoleMode(efi::ScreenMode::Graphics); }

bool IsConsoleInGraphicsMode() {
  auto* control = Locate<efi::ConsoleControl>();
  efi::ScreenMode mode = efi::ScreenMode::Text;
  return control && Succeeded(control->GetMode(control, &mode, nullptr, nullptr)) && mode == efi::ScreenMode::Graphics;
}

void WaitForKeyPress() {
  for (;; Stall(kKeyWaitPause)) {
    const efi::SimpleTextInput* in = SystemTable().conIn;
    if (!in) continue;
    size_t index = 0;
    if (Succeeded(BootServices().WaitForEvent(1, &in->waitForKey, &index))) return;
    if (Succeeded(BootServices().CheckEvent(in->waitForKey))) return;
  }
}

void DiscardKeys() {
  efi::SimpleTextInput* in = SystemTable().conIn;
  efi::InputKey key{};
  while (in && Succeeded(in->ReadKeyStroke(in, &key))) continue;
}

}  // namespace engine
