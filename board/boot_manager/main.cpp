// The platform's boot manager: it brings up the devices and then hands over to the setup driver.
#include "board/boot_manager/devices.h"
#include "board/boot_manager/options.h"
#include "runtime/entry.h"
#include "runtime/fatal.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"

namespace {

// The architectural protocol that the DXE core calls once it has started every driver it can.
struct BootDeviceSelection {
  static constexpr Guid kGuid = "665E3FF6-46CC-11D4-9A38-0090273FC14D"_guid;

  void(EFIAPI* Entry)(BootDeviceSelection* self);
};

constexpr VariableId kPlatformLang{u"PlatformLang", efi::kGlobalVariableGuid};
constexpr VariableId kPlatformLangCodes{u"PlatformLangCodes", efi::kGlobalVariableGuid};
constexpr char kLanguages[] = "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR";
constexpr char kDefaultLanguage[] = "en-US";

void PublishLanguages() {
  WriteVariable(kPlatformLangCodes, kVolatileRuntime, BytesOf(kLanguages));
  if (!VariableExists(kPlatformLang)) WriteVariable(kPlatformLang, kPersistentRuntime, BytesOf(kDefaultLanguage));
}

void EFIAPI Run(BootDeviceSelection*) {
  // The watchdog would end a password prompt, or the setup.
  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  PublishLanguages();
  board::ConnectRootBridges();
  board::ConnectConsoles();
  board::ConnectAllDevices();
  board::StartDriverOptions();
  board::SyncBootOptions();
  Log("devices connected");

  auto* setup = Locate<efi::BootConsoleServices>();
  if (!setup) Fatal("the image has no setup driver");
  for (;;) setup->RunPostSetupAndBoot();
}

}  // namespace

Status ModuleMain() {
  auto& protocol = ModuleState<BootDeviceSelection>();
  protocol.Entry = Run;
  return InstallProtocol(protocol).status();
}
