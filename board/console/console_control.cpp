#include "uefi/platform/console_control.h"

#include "board/console/console.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/console.h"
#include "uefi/protocols/graphics_output.h"

namespace board {
namespace {

struct ConsoleControlState {
  efi::ConsoleControl protocol{};
  efi::ScreenMode mode = efi::ScreenMode::Text;
};

bool HasGraphics() { return IsInstalled(efi::GraphicsOutput::kGuid); }

Status EFIAPI GetMode(efi::ConsoleControl*, efi::ScreenMode* mode, efi::Boolean* graphicsExists,
                      efi::Boolean* inputLocked) {
  if (!mode) return Status::InvalidParameter;
  *mode = ModuleState<ConsoleControlState>().mode;
  if (graphicsExists) *graphicsExists = HasGraphics();
  if (inputLocked) *inputLocked = false;
  return Status::Success;
}

// Text is drawn into the same frame buffer, so all that stands in the way of graphics is the cursor.
Status EFIAPI SetMode(efi::ConsoleControl*, efi::ScreenMode mode) {
  if (mode != efi::ScreenMode::Text && mode != efi::ScreenMode::Graphics) return Status::InvalidParameter;
  if (mode == efi::ScreenMode::Graphics) {
    if (!HasGraphics()) return Status::Unsupported;
    if (efi::SimpleTextOutput* console = SystemTable().conOut) console->EnableCursor(console, false);
  }
  ModuleState<ConsoleControlState>().mode = mode;
  return Status::Success;
}

// Neither the watchdog nor a key typed ahead may break into the writing.
Status EFIAPI NotifyFlashStart(efi::ConsoleControl*, const char16_t* tool) {
  if (!tool) return Status::InvalidParameter;
  Log("flash announced by {}", tool);
  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  if (efi::SimpleTextInput* console = SystemTable().conIn) console->Reset(console, false);
  return Status::Success;
}

}  // namespace

Status InstallConsoleControl() {
  efi::ConsoleControl& protocol = ModuleState<ConsoleControlState>().protocol;
  protocol = {GetMode, SetMode, NotifyFlashStart};
  return InstallProtocol(protocol).status();
}

}  // namespace board
