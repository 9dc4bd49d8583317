#include "pages/tools/flash_tool.h"

#include "engine/base/format.h"
#include "engine/base/hand_off.h"
#include "engine/boot/boot_flow.h"
#include "engine/strings/hii_strings.h"
#include "pages/dialogs/message_box.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/setup_entry.h"
#include "pages/theme/tool_styles.h"
#include "pages/tools/file_browser.h"
#include "pages/tools/firmware_image.h"
#include "pages/tools/online_update.h"
#include "pages/tools/staged_update.h"
#include "pages/tools/update_method_popup.h"
#include "pages/working_settings.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/platform/console_control.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"
#include "ui/application.h"

namespace pages {
namespace {

using engine::BootMode;
using Verdict = StagedUpdate::Verdict;

constexpr VariableId kCapsuleWrapperVariable{u"FwUpdCapGuid", "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid};
constexpr Guid kDefaultCapsuleWrapper = "CE29D7B2-7335-5E0D-8A9F-99518D753BBF"_guid;

constexpr Milliseconds kFullBarPause = 500ms;
constexpr Milliseconds kResetDelay = 5s;
constexpr uint16_t kPostCodePort = 0x80;
constexpr uint8_t kResetFailedPostCode = 0x55;

enum class Row { Online, Status, Progress };

constexpr int kListHeight = 330;
constexpr int kImageStripTop = 548;

// The status takes the place of the help.
constexpr PageLayoutEntry kRows[] = {
    {.kind = WidgetKind::StaticText,
     .place = {120, 181, 150, 24},
     .style = style::kToolNote,
     .text = Str::FlashStorageDevices},
    {.id = Row::Online,
     .kind = WidgetKind::Button,
     .place = {24, 712, 252},
     .style = style::kButton,
     .text = Str::FlashInternetOffline},
    {.id = Row::Status, .kind = WidgetKind::Page, .place = {24, 604, 976, 88}, .style = style::kSurface},
    {.parent = Row::Status,
     .kind = WidgetKind::StaticText,
     .place = {16, 14, 944, 28},
     .style = style::kToolHeading,
     .text = Str::FlashProcessing},
    {.id = Row::Progress,
     .parent = Row::Status,
     .kind = WidgetKind::ProgressLine,
     .place = {16, 52, 944, 12},
     .style = style::kFlashProgress},
};

struct FlashTool {
  std::optional<FileBrowser> browser;
  PageTree savedPage;
  FirmwareIdentity image;                // The one that passed the check last.
  std::optional<ui::Progress> progress;  // While the flash is written.
};

FlashTool& Tool() { return RunState<FlashTool>(); }

void ResetCold() { RuntimeServices().ResetSystem(efi::ResetType::Cold, Status::Success, 0, nullptr); }

[[noreturn]] void ResetForGood() {
  Log("resetting");
  ResetCold();
  for (;;) Hardware::Out(kPostCodePort, kResetFailedPostCode);
}

void AnnounceFlash(bool verifyKeyboard) {
  if (auto* console = Locate<efi::ConsoleControl>()) console->NotifyFlashStart(console, u"VelmoraPlimFlash");
  if (efi::SimpleTextInput* in = SystemTable().conIn) in->Reset(in, verifyKeyboard);
}

[[noreturn]] void RunResetSequence() {
  // Above the level of the interface, so that it expires while the box waits.
  Result<Event> timer = Event::Notifying(ResetCold, efi::Tpl::Notify);
  if (timer) timer->SetOnce(kResetDelay);
  AnnounceFlash(true);
  RunMessageBox({u"", engine::GetHiiString(Str::FlashSucceeded)});
  ResetForGood();
}

void ShowFlashProgress(std::optional<ui::Progress> progress) {
  Tool().progress = progress;
  RefreshTopScreen();
  PaintNow();
}

// Returns only when it has failed. No input is taken meanwhile, so nothing can interrupt the writing.
void FlashImageWithProgress(StagedUpdate& update) {
  ShowFlashPage();
  AnnounceFlash(false);
  ShowFlashProgress(ui::Progress{});
  Log("flashing");
  const auto onProgress = [](uint32_t done, uint32_t total) { ShowFlashProgress(ui::Progress{done, total}); };
  if (Failed(update.Flash(onProgress))) return ShowFlashProgress(std::nullopt);
  Stall(kFullBarPause);
  RunResetSequence();
}

MessageBoxTexts DescribeRefusal(Verdict verdict) {
  if (verdict == Verdict::NoFlashService) return {Str::FlashFailed, Str::FlashServiceMissing};
  return {Str::FlashBoxTitle, verdict == Verdict::NotFirmware ? Str::FlashNotUefiImage : Str::FlashImageRefused};
}

Verdict Validate(StagedUpdate& update, ByteSpan file) {
  // It takes a moment, for which the question that was just answered should not stay up.
  PaintNow();
  const Verdict verdict = update.ValidateFirmwareImage(file);
  Tool().image = verdict == Verdict::Accepted ? update.Identity() : FirmwareIdentity{};
  RefreshTopScreen();
  return verdict;
}

bool ConfirmUpdate(std::u16string_view preface) {
  const FirmwareIdentity& image = Tool().image;
  std::u16string text = preface.empty() ? u"" : std::u16string(preface) + u"\n";
  text += engine::FormatWideString(u"%s\n  Model: %a\n  Ver. %a\n  Date: %a",
                                   engine::GetHiiString(Str::FlashImageInformation), image.model, image.version,
                                   image.date);
  return RunMessageBox({Str::FlashConfirm, std::move(text)}, efi::BoxType::YesNo);
}

void CheckAndFlash(ByteSpan file, std::u16string_view preface, bool fromFolder) {
  StagedUpdate update;
  if (const Verdict verdict = Validate(update, file); verdict != Verdict::Accepted) {
    RunMessageBox(DescribeRefusal(verdict));
  } else if (ConfirmUpdate(preface)) {
    const FirmwareIdentity& image = Tool().image;
    if (fromFolder)
      Tool().browser->ShowPath(engine::FormatWideString(u"%a-VELMORA-%a.CAP", image.model, image.version));
    FlashImageWithProgress(update);
    RunMessageBox({Str::FlashFailed, engine::FormatWideString(u"%a", update.FailureText())});
    Tool().browser->ShowPath();
  }
  ShowFlashPage();
}

// A new firmware changes what the TPM has measured, so a drive that is sealed to it asks for its recovery key.
bool MayLockOutEncryptedDrives() {
  const efi::SetupVariable stored = ReadStored<efi::SetupVariable>().ValueOr({});
  const efi::SetupVariable* working = IsSetupDataLoaded() ? WorkingSettings<efi::SetupVariable>() : nullptr;
  return stored.tpm.securityDeviceSupport == 1 && (working ? *working : stored).tpm.discreteDeviceMissing == 0;
}

bool Agrees(Str title, Str question) { return RunMessageBox({title, question}, efi::BoxType::YesNo); }

void OnFlashFileChosen(const std::u16string& name) {
  if (MayLockOutEncryptedDrives() && !Agrees(Str::FlashEncryptionTitle, Str::FlashEncryptionText)) return;
  if (!Agrees(Str::FlashBoxTitle, Str::FlashConfirmRead)) return;
  // A file that cannot even be opened has no box of its own: the list is there to choose again.
  Result<File> opened = Tool().browser->CurrentFolder().Open(name);
  if (!opened) return Log("image file not opened: {}", opened.status());
  PaintNow();
  const Buffer file = opened->ReadAll().ValueOr({});
  if (!file.empty()) return CheckAndFlash(file, u"", true);
  RunMessageBox({Str::FlashBoxTitle, Str::FlashReadFailed});
}

ByteSpan GetCapsuleImageFromHob() {
  const Guid wrapper = ReadVariableAs<Guid>(kCapsuleWrapperVariable).ValueOr(kDefaultCapsuleWrapper);
  for (ByteSpan handedOver : engine::FindUefiCapsuleHobs()) {
    if (const auto capsule = FindFirmwareCapsule(handedOver, wrapper)) return *capsule;
  }
  return {};
}

void RunCapsuleFlashUpdate() {
  StagedUpdate update;
  if (Validate(update, GetCapsuleImageFromHob()) == Verdict::Accepted) FlashImageWithProgress(update);
  RunMessageBox({u"", engine::GetHiiString(Str::FlashCapsuleFailed)});
}

void ConfirmFlashUtilityExit() {
  if (!Agrees(Str::FlashBoxTitle, Str::FlashConfirmLeave)) return;
  if (engine::GetBootMode() == BootMode::Recovery) ResetForGood();
  Log("flash tool left");
  // The tool ran in place of the setup pages, or they could not be loaded: there is nothing to go back to.
  if (IsFlashBootMode() || !IsSetupEntered()) return ui::GetApplication().Quit();
  ShowPageTree(*Tool().savedPage);
}

void OnMethodChosen(UpdateMethod method) {
  ShowFlashPage();
  if (method == UpdateMethod::Internet) return StartOnlineUpdate();
  Tool().browser->FocusDrives();
}

void BuildFlashUtilityPage() {
  FlashTool& tool = Tool();
  tool.image = {};
  tool.browser.emplace(FileBrowser::Options{.title = Str::FlashUtilityTitle,
                                            .help = Str::FlashHelpKeys,
                                            .extraRows = kRows,
                                            .volumes = EnumerateFileSystems(),
                                            .driveName = &Volume::NameWithSize,
                                            .filters = {u".cap", u".CAP"},
                                            .onFileChosen = OnFlashFileChosen,
                                            .onLeave = ConfirmFlashUtilityExit});
  PageItemNode& page = tool.browser->Page();
  for (const auto row : {FileBrowser::Row::Drives, FileBrowser::Row::Files}) {
    if (PageItemNode* list = page.Find(row)) MoveTo(*list, {.height = kListHeight});
  }
  AddFirmwareStrip(page, kImageStripTop, Str::FlashFile, [&tool] { return tool.image; });

  using enum ui::EnableState;
  page[FileBrowser::Row::Help].record.access = [&tool] { return tool.progress ? Hidden : Normal; };
  page[Row::Status].record.access = [&tool] { return tool.progress ? Normal : Hidden; };
  page[Row::Progress].ShowValue(ValueKind::Signed64, [&tool] { return tool.progress.value_or(ui::Progress{}); });
  page[Row::Online].OnClick(StartOnlineUpdate);
}

}  // namespace

bool IsFlashBootMode() {
  const BootMode mode = engine::GetBootMode();
  return mode == BootMode::FlashUpdate || mode == BootMode::Recovery;
}

bool IsFlashToolRequested() {
  return ReadVariableAs<uint8_t>(engine::kEnterPlimUpdate).ValueOr(engine::kPlimUpdateDone) ==
         engine::kPlimUpdateRequested;
}

void RunPlimFlashUtility() {
  FlashTool& tool = Tool();
  tool.savedPage = PageTree(CurrentPage());
  BuildFlashUtilityPage();
  ShowFlashPage();
  Log("flash tool shown: version {}", RunningFirmware().version);
  // First, since a capsule that is flashed never comes back here.
  WriteVariable(engine::kEnterPlimUpdate, kPersistentBootOnly, BytesOf(engine::kPlimUpdateDone));

  if (engine::GetBootMode() == BootMode::FlashUpdate) RunCapsuleFlashUpdate();
  if (!IsFlashBootMode()) ShowUpdateMethodPopup(OnMethodChosen);
}

void ShowFlashPage() {
  ShowPageTree(Tool().browser->Page());
  Log("flash tool page back");
}

void SetFlashPageOnline(bool online) {
  Tool().browser->Page()[Row::Online].SetText(online ? Str::FlashInternetOnline : Str::FlashInternetOffline);
}

void OfferFirmwareImage(ByteSpan image, std::u16string_view preface) { CheckAndFlash(image, preface, false); }

}  // namespace pages
