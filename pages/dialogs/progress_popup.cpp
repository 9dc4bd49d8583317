#include "pages/dialogs/progress_popup.h"

#include "engine/base/format.h"
#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/run_state.h"
#include "pages/screen_stack.h"
#include "pages/setup_entry.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocol.h"
#include "ui/application.h"
#include "ui/desktop.h"

namespace pages {
namespace {

enum class Row { Title, Message, Percentage, Line };

constexpr int kBandHeight = 350;

constexpr auto kLine = style::Filled(color::kBackdrop);

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {225, 254, 600}, .style = style::kTitle},
    {.id = Row::Message, .kind = WidgetKind::StaticText, .place = {225, 304, 600}, .style = style::kBody},
    {.id = Row::Percentage, .kind = WidgetKind::StaticText, .place = {300, 404, 400}, .style = style::kBody},
    {.id = Row::Line, .kind = WidgetKind::ProgressLine, .place = {300, 450, 400, 30}, .style = kLine},
};

// Without a text, the one that is there stays.
struct ProgressReport {
  const char16_t* title;
  const char16_t* message;
  uint32_t percent;
};

struct ProgressPopup {
  PageTree root;
};

PageTree& Popup() { return RunState<ProgressPopup>().root; }

void ShowPointer(bool shown) {
  ui::GetPointerElement().SetVisible(shown);
  if (auto* pointer = Locate<efi::PointerProtocol>()) {
    pointer->SetVisibility(pointer, shown ? efi::PointerVisibility::Shown : efi::PointerVisibility::Hidden);
  }
}

PageTree BuildProgressPopupTree() {
  const PageTree popup = BuildDialogTree(kBandHeight, kLayout);
  // The user cannot stop the job. Esc is only the way out when a driver has returned and left its popup open.
  popup->record.onCancel = [] {
    if (!ui::GetApplication().IsModalLoopSinglePass()) CloseProgressPopup();
  };
  popup->record.onEvent = [](ui::WidgetEvent& event) {
    event.handled = ui::GetApplication().GetLastKey().key.scanCode != efi::ScanCode::F12;
  };
  return popup;
}

void RunOnePass() {
  ui::CApplication& application = ui::GetApplication();
  application.ClearHeldPointerButton();
  application.SetModalLoopSinglePass(true);
  application.RunModalEventLoop();
  application.SetModalLoopSinglePass(false);
}

void Show(const ProgressReport& report, std::u16string percentage) {
  if (!Popup()) Popup() = BuildProgressPopupTree();
  PageItemNode& popup = *Popup();
  if (report.title) popup[Row::Title].SetText(report.title);
  if (report.message) popup[Row::Message].SetText(report.message);
  popup[Row::Percentage].SetText(std::move(percentage));
  popup[Row::Line].ShowValue(ValueKind::Unsigned32, [percent = report.percent] { return uint64_t{percent}; });

  if (!IsOpen(popup)) {
    ShowPointer(false);
    ShowPopup(popup);
    Log("progress shown: {}", report.title ? report.title : u"");
  }
  RunOnePass();
}

void Update(const ProgressReport& report) {
  const std::u16string format = engine::GetHiiString(Str::ProgressPercent);
  Show(report, engine::FormatWideString(format, static_cast<uint8_t>(report.percent)));
}

}  // namespace

void OpenProgressPopup(std::u16string title, std::u16string message, uint32_t percent) {
  Show({title.c_str(), message.c_str(), percent}, u"");
}

void UpdateProgressPopup(std::u16string title, std::u16string message, uint32_t percent) {
  Update({title.c_str(), message.c_str(), percent});
}

void CloseProgressPopup() {
  const PageTree popup = std::exchange(Popup(), nullptr);
  if (!popup) return;
  ShowPointer(true);
  ClosePopup(*popup);
}

Status EFIAPI ShowProgressBoxService(efi::InfoBoxAction action, const char16_t* title, const char16_t* message,
                                     const char16_t*, size_t percent, void** box, efi::HotKey*) {
  if (!IsSetupDataLoaded()) return Status::NotReady;
  const ProgressReport report{title, message, static_cast<uint32_t>(percent)};
  switch (action) {
    case efi::InfoBoxAction::Open:
      Show(report, u"");
      break;
    case efi::InfoBoxAction::Update:
      if (!box) return Status::Unsupported;
      Update(report);
      break;
    case efi::InfoBoxAction::Close:
      CloseProgressPopup();
      break;
  }
  return Status::Success;
}

}  // namespace pages
