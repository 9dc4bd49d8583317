#include "pages/graphical_run.h"

#include "engine/base/engine_state.h"
#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_now.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_teardown.h"
#include "forms/ifr/hii_parse.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/progress_popup.h"
#include "pages/dialogs/selection_popup.h"
#include "pages/page_layout.h"
#include "pages/run_state.h"
#include "pages/screen_loan.h"
#include "pages/screen_stack.h"
#include "pages/setup_entry.h"
#include "pages/theme/common_styles.h"
#include "pages/tools/flash_tool.h"
#include "uefi/log.h"
#include "uefi/platform/hardware.h"
#include "uefi/platform/image_file.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "uefi/scope.h"
#include "ui/application.h"
#include "ui/desktop.h"
#include "ui/redraw_manager.h"
#include "ui/widgets/pointer_overlay.h"

namespace pages {
namespace {

using engine::EngineState;

constexpr uint16_t kResetControlPort = 0xCF9;
constexpr uint8_t kFullResetSelected = 0x08;
constexpr uint8_t kFullReset = 0x0E;

constexpr PageLayoutEntry kBlankPage[] = {{.kind = WidgetKind::Page, .place = kWholeScreen, .style = style::kBackdrop}};

void ShowBootDevicePopup() {
  auto [names, entries] = ListBootEntries();
  names.push_back(engine::GetHiiString(Str::EnterSetup));

  const auto chosen = RunSelectionPopup(engine::GetHiiString(Str::SelectBootDevice),
                                        engine::GetHiiString(Str::SelectBootDeviceHelp), std::move(names));
  if (!chosen) engine::RunHook(engine::Hook::BeforeBootAttempts);
  const size_t position = chosen.value_or(0);
  engine::Flow().enterSetupRequested = position == entries.size();
  engine::BootNow().selectedEntry = position < entries.size() ? entries[position] : 0;
}

void RunBootDevicePopupAtSetup() {
  engine::Flow().enterSetupRequested = false;
  engine::BuildBootNowList();
  ShowBootDevicePopup();
  {
    const ScreenLoan loan;
    engine::RunHook(engine::Hook::BootMenuChoice, engine::BootFromBootNowSelection);
  }
  engine::Flow().enterSetupRequested = true;
}

Status EnterSetupPages() {
  if (IsFlashBootMode()) {
    RequireSetupAccess();
    return Status::Success;
  }
  const Status status = EnterSetupUi();
  if (Failed(status)) Log("setup cannot load its forms: {}", status);
  return status;
}

// Without its forms setup has nothing to show, and the run ends with the failure. A flash tool that was asked for
// needs none of them, and runs all the same.
Status RunSetupInterface() {
  const engine::BootConsoleRedirection redirection(ShowMessageBoxService, ShowMenuPopupService, ShowProgressBoxService);
  ShowPageTree(*BuildPageTree(kBlankPage));
  if (engine::Engine().state == EngineState::BootPopupRequested) RunBootDevicePopupAtSetup();
  engine::Engine().state = EngineState::GraphicalSetup;

  const Status entry = EnterSetupPages();
  const bool flashTool = IsFlashBootMode() || IsFlashToolRequested();
  if (flashTool) RunPlimFlashUtility();
  if (Failed(entry) && !flashTool) return entry;
  PaintNow();
  Log("setup ready");
  ui::GetApplication().RunMainEventLoop();
  return entry;
}

void AttachPointer(efi::PointerProtocol& pointer, const efi::GraphicsModeInformation& mode) {
  pointer.SetArea(&pointer, 0, 0, mode.horizontalResolution, mode.verticalResolution);
  pointer.SetSpeed(&pointer, efi::kNormalPointerSpeed);
  pointer.SetVisibility(&pointer, efi::PointerVisibility::Shown);
  ui::GetApplication().SetPointerDevice(ui::PointerDevice(pointer));
}

Status RunOnDesktop(efi::GraphicsOutput& graphics) {
  auto* pictures = Locate<efi::ImageFileProtocol>();
  if (pictures) pictures->Open(&efi::kUiImageFile);
  const ScopeExit closePictures([pictures] {
    if (pictures) pictures->Close(&efi::kUiImageFile);
  });
  TRY(ui::OpenDesktop(graphics));
  const Status status = RunSetupInterface();

  const bool dataLoaded = IsSetupDataLoaded();
  DropRunStates();
  ui::ReleasePointerOverlay();
  ui::CloseDesktop();
  if (dataLoaded) forms::FreeSetupDataAndResetConsole();
  return status;
}

void PaintBlack(efi::GraphicsOutput& graphics) {
  efi::BltPixel black{};
  const efi::GraphicsModeInformation& mode = *graphics.mode->info;
  graphics.Blt(&graphics, &black, efi::BltOperation::VideoFill, 0, 0, 0, 0, mode.horizontalResolution,
               mode.verticalResolution, 0);
}

void ResetMachine() {
  Log("resetting");
  engine::RunHook(engine::Hook::BeforeSetupReset);
  if (Hardware::In(kResetControlPort) & kFullResetSelected) return Hardware::Out(kResetControlPort, kFullReset);
  RuntimeServices().ResetSystem(efi::ResetType::Warm, Status::Success, 0, nullptr);
}

}  // namespace

Status RunGraphicalSetup() {
  auto* graphics = Locate<efi::GraphicsOutput>();
  if (!graphics) return Status::NotFound;
  engine::SetGraphicsModeWidth1024(*graphics);
  auto* pointer = Locate<efi::PointerProtocol>();
  if (!pointer) return Status::NotFound;

  AttachPointer(*pointer, *graphics->mode->info);
  const Status status = RunOnDesktop(*graphics);
  PaintBlack(*graphics);
  pointer->Flush(pointer);
  ui::GetApplication().SetPointerDevice(std::nullopt);
  Log("setup left");

  // The caller of SendForm is told of a reset that is due, and decides itself.
  if (engine::Changes().resetRequired && !forms::CurrentSendFormScope()) ResetMachine();
  return status;
}

}  // namespace pages
