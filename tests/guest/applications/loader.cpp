// Stands for an operating system's loader: says which disk it came from, and returns at the next key.
#include "runtime/entry.h"
#include "uefi/file.h"
#include "uefi/log.h"
#include "uefi/protocol.h"
#include "uefi/protocols/console.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/text.h"
#include "uefi/variable.h"

namespace {

Result<std::u16string> DiskName(efi::Handle device) {
  File file = TRY(TRY(File::OpenVolume(device)).Open(u"name.txt"));
  return Widen(AsciiTextOf(TRY(file.ReadAll())));
}

}  // namespace

Status ModuleMain() {
  const auto* image = ProtocolOn<efi::LoadedImage>(ImageHandle());
  const std::u16string name = DiskName(image->deviceHandle).ValueOr(u"the virtual disk");
  efi::SimpleTextOutput* screen = SystemTable().conOut;
  screen->ClearScreen(screen);
  const std::u16string message = u"Started from " + name + u".\r\nPress a key to return to the firmware.\r\n";
  screen->OutputString(screen, message.c_str());

  efi::SimpleTextInput* keyboard = SystemTable().conIn;
  keyboard->Reset(keyboard, false);
  Log("loader started: {}", name);
  if (const auto option = ReadVariableAs<uint16_t>({u"BootCurrent", efi::kGlobalVariableGuid})) {
    Log("loader option: {}", LogHex{*option, 4});
  }
  Log("loader arguments: {}", WideTextOf(ByteSpanAt(image->loadOptions, image->loadOptionsSize)));

  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  size_t index = 0;
  efi::InputKey key{};
  BootServices().WaitForEvent(1, &keyboard->waitForKey, &index);
  return keyboard->ReadKeyStroke(keyboard, &key);
}
