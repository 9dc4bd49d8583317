#include "engine/boot/post_prompt.h"

#include "engine/base/announce.h"
#include "engine/boot/boot_flow_table.h"
#include "engine/post/post_screen.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

constexpr Guid kBeforePostPromptEvent = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;

constexpr VariableId kCmosFailFlag{u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid};

struct CmosFailFlag {
  uint8_t reserved;
  uint8_t unreported;
};

void RunPrompt(efi::PostPromptProtocol& prompt) {
  ClearLogoScreen();
  uint8_t enterSetup = 0;
  if (prompt.Prompt(&enterSetup) == efi::PostPromptProtocol::kEnterSetup || enterSetup == 1) {
    Flow().enterSetupRequested = true;
    Flow().value = BootFlow::Normal;
    StoreBootFlow(BootFlow::Normal);
  }
  if (auto flag = ReadVariableAs<CmosFailFlag>(kCmosFailFlag); flag && flag->unreported == 1) {
    flag->unreported = 0;
    WriteVariable(kCmosFailFlag, kPersistentRuntime, BytesOf(*flag));
  }
}

}  // namespace

void RunPlatformPostPrompt() {
  SignalGuidEvent(kBeforePostPromptEvent);
  auto* prompt = Locate<efi::PostPromptProtocol>();
  if (!prompt) return;

  bool reportWaitsForKey = false;
  if (StoredBootFlow() == BootFlow::FastBoot) {
    const auto setup = ReadStored<efi::SetupVariable>().ValueOr({});
    if (setup.fastBoot != 0 && setup.fastBootUsb != efi::FastBootUsb::Full) prompt->CollectReport();
    prompt->reportPending = 0;
    reportWaitsForKey = setup.postReport == 1 && setup.postReportSeconds == efi::kPostReportUntilKey;
  } else {
    prompt->CollectReport();
  }

  const auto* check = Locate<efi::PostPromptCheckProtocol>();
  if (!check || check->Check(prompt) != Status::Success) return;
  if (prompt->reportPending == 1 || prompt->errorPending == 1 || reportWaitsForKey) RunPrompt(*prompt);
}

}  // namespace engine
