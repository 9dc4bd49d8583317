// The platform's boot manager: it brings up the devices and then hands over to the setup driver.
#include "board/boot_manager/devices.h"
#include "board/boot_manager/options.h"
#include "runtime/entry.h"
#include "runtime/fatal.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/boot_console.h"
#include "uefi/platform/setup_variable.h"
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

constexpr char16_t kFirmwareVendor[] = u"Velmora";

// The operating system reads the name too, so it cannot stay in this image.
void PublishFirmwareVendor() {
  efi::SystemTable& system = SystemTable();
  system.firmwareVendor =
      reinterpret_cast<char16_t*>(CopyToPool(BytesOf(kFirmwareVendor), efi::MemoryType::RuntimeServicesData).release());
  system.header.crc32 = 0;
  system.header.crc32 = Crc32(ByteSpanAt(&system, system.header.headerSize));
}

void ApplyNumLockSetting() {
  auto* keyboards = ProtocolOn<efi::SimpleTextInputEx>(SystemTable().consoleInHandle);
  const bool numLock = ReadStored<efi::SetupVariable>().ValueOr({}).numLock != 0;
  const uint8_t toggles = efi::kToggleStateValid | (numLock ? efi::kNumLockActive : 0);
  if (keyboards) keyboards->SetState(keyboards, &toggles);
}

void EFIAPI Run(BootDeviceSelection*) {
  Log("boot manager started");
  // The watchdog would end a password prompt, or the setup.
  BootServices().SetWatchdogTimer(0, 0, 0, nullptr);
  PublishFirmwareVendor();
  PublishLanguages();
  ApplyNumLockSetting();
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
