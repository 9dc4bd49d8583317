#include "driver/entry.h"

#include "driver/wiring.h"
#include "engine/base/engine_state.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/hooks/default_handlers.h"
#include "engine/post/boot_console.h"
#include "engine/post/post_screen.h"
#include "engine/security/hand_over_lock.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/browser/form_browser.h"
#include "forms/browser/hii_popup.h"
#include "forms/browser/setup_teardown.h"
#include "forms/tables/setup_data.h"
#include "uefi/log.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii_font.h"

namespace driver {
namespace {

constexpr Guid kRequiredProtocols[] = {efi::HiiFont::kGuid, efi::HiiDatabase::kGuid, efi::HiiString::kGuid,
                                       efi::HiiConfigRouting::kGuid};

Status EFIAPI MarkBootLogoNotDisplayed() {
  engine::RepublishBootLogoNotDisplayed();
  return Status::Success;
}

struct OfferedProtocols {
  efi::BootLogoStateProtocol bootLogoState{MarkBootLogoNotDisplayed};
  std::vector<Installation> installations;
};

Status LoadBuiltInData() {
  // The driver boots without its strings, but not without the rest.
  if (const auto* strings = ProtocolOn<efi::PackageListHeader>(ImageHandle())) engine::RegisterOwnStrings(strings);
  for (const Guid& protocol : kRequiredProtocols) {
    if (!IsInstalled(protocol)) return Status::NotFound;
  }
  const Result<Buffer> section = forms::FindSetupDataSection(ImageHandle());
  if (const Status status = section ? forms::InitSetupDataTables(*section) : section.status(); Failed(status)) {
    forms::FreeSetupDataAndResetConsole();
    return status;
  }
  return engine::LoadWorkingVariables();
}

Status InstallProtocols() {
  efi::BootConsoleServices& bootConsole = engine::BootConsole();
  efi::FormBrowser2& formBrowser = forms::FormBrowser2Interface();
  OfferedProtocols& offered = ModuleState<OfferedProtocols>();

  offered.installations.push_back(TRY(Installation::Make(bootConsole)));
  const efi::Handle handle = engine::Engine().protocolHandle = offered.installations.back().handle();
  forms::UninstallFormBrowser2();
  offered.installations.push_back(Installation::Make(formBrowser, handle).ValueOr({}));
  offered.installations.push_back(Installation::Make(forms::HiiPopupInterface(), handle).ValueOr({}));
  offered.installations.push_back(Installation::Make(offered.bootLogoState, handle).ValueOr({}));
  return Status::Success;
}

Status Start() {
  BindHooks();
  BindSeams();
  TRY(LoadBuiltInData());
  engine::RegisterHandOverLocks();
  engine::RunHook(engine::Hook::DriverEntry, engine::InitOsIndicationsHook);
  TRY(InstallProtocols());
  return engine::RegisterConsoleNotifications();
}

}  // namespace

Status EngineEntry() {
  const Status status = Start();
  Log("setup driver started: {}", status);
  return status;
}

}  // namespace driver
