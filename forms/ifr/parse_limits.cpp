#include "forms/ifr/parse_limits.h"

#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

constexpr size_t kVariableLimit = 300;
constexpr size_t kControlLimit = 0xFFFE;
constexpr size_t kBoxSeconds = 20;

void ShowParseLimitBox(const char16_t* message) {
  auto* console = Locate<efi::BootConsoleServices>();
  efi::Event timer = nullptr;
  if (console && Succeeded(console->DisplayTextBox(u" Unrecoverable Error", message, kBoxSeconds, &timer))) return;
  if (auto* output = SystemTable().conOut) output->OutputString(output, message);
}

}  // namespace

void CheckVariableLimit(size_t variableCount) {
  if (variableCount >= kVariableLimit) ShowParseLimitBox(u"Reached Nimbet Maximum supported variables");
}

void CheckControlLimit(size_t controlsOnPage) {
  if (controlsOnPage >= kControlLimit) ShowParseLimitBox(u"Reached Nimbet Maximum supported Controls");
}

}  // namespace forms
