#include "engine/boot/boot_flow_table.h"

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/boot/start_option.h"
#include "engine/graphics/bmp.h"
#include "engine/graphics/drawing.h"
#include "engine/graphics/screen.h"
#include "engine/post/console.h"
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/text_boxes.h"
#include "engine/text/text_screen.h"
#include "forms/tables/form_tables.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace engine {
namespace {

// When it is there and not 0, it counts in the place of BootFlow.
constexpr VariableId kTpmBootFlow{u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid};

constexpr Guid kBeforeShellEvent = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;

struct StartPage {
  uint16_t formSetClass;
  uint16_t subclass;
  efi::FormId formId;
};

struct BootFlowRow {
  BootFlow value;
  std::optional<StartPage> startPage{};  // Setup opens there, and again when nothing boots.
  Status (*action)() = nullptr;
  std::optional<Str> message{};
  size_t messageSeconds = 0;  // 0 leaves the message up.
  bool stayInSetup = false;
  bool skipTimeout = false;  // And forget a request for setup.
  bool tryRemovableMedia = false;
  bool retry = false;
};

Status RequestBootDevicePopup() {
  const InstalledPasswords installed = GetInstalledPasswords();
  if (installed.user && (!installed.administrator || SystemAccessLevel() == AccessLevel::User)) return Status::Success;
  if (TRY(ReadStored<efi::SetupVariable>()).bootMenuDisabled == 1) return Status::Success;
  Engine().state = EngineState::BootPopupRequested;
  Flow().enterSetupRequested = true;
  return Status::Success;
}

Status BootSelectedHotKeyOption() {
  const std::optional<uint16_t> option = Flow().hotKeyBootOption;
  return option ? StartBootOptionByNumber(*option) : Status::NotFound;
}

Status ReturnToCallerRow() {
  Flow().value = BootFlow::FastBoot;
  return Status::Success;
}

// The protocol gives no size, so the file's own has to be believed.
ByteSpan WholeBmpFile(const uint8_t* start) {
  constexpr size_t kSignatureSize = 2;
  if (!start || !IsBmpFile({start, kSignatureSize})) return {};
  return {start, *ByteReader({start + kSignatureSize, sizeof(uint32_t)}).U32()};
}

Status DrawPlatformBootImage(efi::PlatformBootImageProtocol& platform) {
  size_t x = 0;
  size_t y = 0;
  const uint8_t* start = nullptr;
  TRY(platform.GetImage(&platform, &x, &y, &start));
  if (const ByteSpan file = WholeBmpFile(start); !file.empty()) {
    DrawImagePlaced(TRY(DecodeBmpImage(file)), {.x = static_cast<int64_t>(x), .y = static_cast<int64_t>(y)});
  }
  return Status::Success;
}

// The platform goes on whether or not its picture could be shown; a picture's failure is still the answer.
Status ShowPlatformBootImage() {
  auto* platform = Locate<efi::PlatformBootImageProtocol>();
  if (!platform) return Status::NotFound;
  const Status picture = DrawPlatformBootImage(*platform);
  const Status proceeded = platform->Proceed(platform);
  return Failed(picture) ? picture : proceeded;
}

constexpr StartPage kMainPage{1, 0, efi::FormId(efi::BoardForm::Main)};

constexpr BootFlowRow kBootFlowTable[] = {
    {.value = BootFlow::Normal},
    {.value = BootFlow::FlashUpdate, .startPage = kMainPage},
    {.value = BootFlow::FlashRecovery, .startPage = kMainPage},
    {.value = BootFlow::SetupOnly,
     .startPage = StartPage{0xF00C, 0, 1},
     .stayInSetup = true,
     .tryRemovableMedia = true},
    {.value = BootFlow::ErrorReport, .startPage = StartPage{0x40, 0, 1}, .tryRemovableMedia = true},
    {.value = BootFlow::PlatformRequest, .startPage = StartPage{0x79, 0, 1}, .tryRemovableMedia = true},
    {.value = BootFlow::FirmwareUi, .startPage = kMainPage, .tryRemovableMedia = true},
    {.value = BootFlow::PlatformImage, .action = ShowPlatformBootImage},
    {.value = BootFlow::HotKeyOption, .action = BootSelectedHotKeyOption},
    {.value = BootFlow::BootMenu, .action = RequestBootDevicePopup},
    {.value = BootFlow::Resume},
    {.value = BootFlow::RetryForever, .skipTimeout = true, .retry = true},
    {.value = BootFlow::FastBoot, .action = ReturnToCallerRow, .skipTimeout = true, .tryRemovableMedia = true},
};

const BootFlowRow* CurrentRow() {
  BootFlow value = ReadVariableAs<BootFlow>(kTpmBootFlow).ValueOr(BootFlow::Normal);
  if (value == BootFlow::Normal) value = StoredBootFlow();
  for (const BootFlowRow& row : kBootFlowTable) {
    if (row.value == value) return &row;
  }
  return nullptr;
}

void SelectStartPageForRow(const StartPage& wanted) {
  for (const forms::PageRecord& page : forms::Tables().pages) {
    if (page.formSet.formSetClass != wanted.formSetClass || page.formSet.subclass != wanted.subclass) continue;
    if (page.formId != wanted.formId) continue;
    Flow().enterSetupRequested = true;
    Flow().startPageIndex = page.index;
    return;
  }
}

void ShowRowMessage(Str message, size_t seconds) {
  SwitchConsoleToText();
  if (efi::SimpleTextOutput* out = SystemTable().conOut) out->Reset(out, false);
  SetTextScreenSize(ConsoleTextSize().value_or(kSmallTextScreen));
  ClearTextScreen();
  efi::Event timer = nullptr;
  Boxes().ShowTimedTextBox(u"", GetHiiString(message).c_str(), seconds, &timer);
}

}  // namespace

BootFlow StoredBootFlow() { return ReadVariableAs<BootFlow>(kBootFlowVariable).ValueOr(BootFlow::Normal); }

void StoreBootFlow(BootFlow value) { WriteVariable(kBootFlowVariable, kVolatileBootOnly, BytesOf(value)); }

FlowVerdict RunBootFlowCheck() {
  const BootFlowRow* row = CurrentRow();
  if (!row) return FlowVerdict::Proceed;

  const Status status = row->action ? row->action() : Status::Success;
  if (row->message) ShowRowMessage(*row->message, row->messageSeconds);
  if (row->startPage) SelectStartPageForRow(*row->startPage);
  if (row->skipTimeout) {
    Flow().enterSetupRequested = false;
    return FlowVerdict::SkipTimeout;
  }
  if (row->stayInSetup || status == Status::Unsupported) return FlowVerdict::StayInSetup;
  return status == Status::NotStarted ? FlowVerdict::SkipTimeout : FlowVerdict::Proceed;
}

FailurePolicy RunBootFailurePolicy() {
  const BootFlowRow* row = CurrentRow();
  if (!row) return FailurePolicy::GiveUp;
  if (row->startPage) {
    SelectStartPageForRow(*row->startPage);
    return FailurePolicy::Retry;
  }
  if (row->tryRemovableMedia) {
    StartFileFromAnyFileSystem(kRemovableMediaFile);
    SignalGuidEvent(kBeforeShellEvent);
    StartFirmwareVolumeFile(kShellFile);
  }
  return row->retry ? FailurePolicy::Retry : FailurePolicy::GiveUp;
}

}  // namespace engine
