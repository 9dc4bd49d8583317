#include "engine/variables/save_failure.h"

#include "engine/base/format.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "uefi/log.h"

namespace engine {

void ReportSaveFailure(Status status, std::u16string_view details) {
  Log("save failed: {}", status);
  std::u16string message = FormatWideString(u"%s\r\n(%r)", GetHiiString(Str::SaveFailed), status);
  if (!details.empty()) message.append(u"\r\n").append(details);
  uint8_t answer = 0;
  BootConsole().ShowMessageBox(GetHiiString(Str::Error).c_str(), message.c_str(), efi::BoxType::Ok, &answer);
}

}  // namespace engine
