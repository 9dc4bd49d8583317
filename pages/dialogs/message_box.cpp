#include "pages/dialogs/message_box.h"

#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/input_panel.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Title, Message, Ok, Cancel };

constexpr int kBandHeight = 350;
constexpr int kLoneButtonX = 480;

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {225, 239, 600}, .style = style::kTitle},
    {.id = Row::Message, .kind = WidgetKind::StaticText, .place = {225, 279, 600}, .style = style::kBody},
    {.id = Row::Ok, .kind = WidgetKind::Button, .place = {520, 534}, .style = style::kButton, .text = Str::Ok},
    {.id = Row::Cancel, .kind = WidgetKind::Button, .place = {660, 534}, .style = style::kButton, .text = Str::Cancel},
};

PageTree BuildMessageBoxTree(const MessageBoxTexts& texts, efi::BoxType type, std::function<void()> onOk,
                             std::function<void()> onCancel) {
  const PageTree tree = BuildDialogTree(kBandHeight, kLayout);
  PageItemNode& box = *tree;
  const auto closeAnd = [&box, &texts](std::function<void()> action) {
    return [&box, title = texts.title, action = std::move(action)] {
      ClosePopup(box);
      Log("box closed: {}", title);
      if (action) action();
    };
  };
  box[Row::Title].SetText(texts.title);
  box[Row::Message].SetText(texts.message);
  box[Row::Ok].OnClick(closeAnd(std::move(onOk)));
  box.record.onCancel = closeAnd(std::move(onCancel));
  box[Row::Cancel].OnClick(box.record.onCancel);

  if (type == efi::BoxType::Ok) {
    box[Row::Cancel].Remove();
    MoveTo(box[Row::Ok], {.x = kLoneButtonX});
  } else if (type == efi::BoxType::YesNo) {
    box[Row::Ok].SetText(Str::Yes);
    box[Row::Cancel].SetText(Str::No);
  }
  ShowInputPanelWith(box);
  Log("box shown: {}: {}", texts.title, texts.message);
  return tree;
}

}  // namespace

MessageBoxTexts::MessageBoxTexts(std::u16string title, std::u16string message)
    : title(std::move(title)), message(std::move(message)) {}

MessageBoxTexts::MessageBoxTexts(Str title, std::u16string message)
    : MessageBoxTexts(engine::GetHiiString(title), std::move(message)) {}

MessageBoxTexts::MessageBoxTexts(Str title, Str message) : MessageBoxTexts(title, engine::GetHiiString(message)) {}

bool RunMessageBox(const MessageBoxTexts& texts, efi::BoxType type) {
  bool confirmed = false;
  RunModalPopup(*BuildMessageBoxTree(texts, type, [&confirmed] { confirmed = true; }, {}));
  return confirmed;
}

void ShowConfirmation(const MessageBoxTexts& texts, std::function<void()> onOk, std::function<void()> onCancel) {
  ShowPopup(*BuildMessageBoxTree(texts, efi::BoxType::OkCancel, std::move(onOk), std::move(onCancel)));
}

void ShowNotice(const MessageBoxTexts& texts) { ShowConfirmation(texts, {}); }

Status EFIAPI ShowMessageBoxService(const char16_t* title, const char16_t* message, efi::BoxType type,
                                    uint8_t* answer) {
  const bool confirmed = RunMessageBox({title ? title : u"", message ? message : u""}, type);
  if (answer) *answer = confirmed ? efi::kFirstButton : efi::kSecondButton;
  return Status::Success;
}

}  // namespace pages
