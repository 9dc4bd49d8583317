#include "pages/dialogs/message_box.h"

#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/input_panel.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"

namespace pages {
namespace {

enum class Row { Title, Message, First, Second, Third };

constexpr int kBandHeight = 350;
constexpr int kButtonTop = 534;
constexpr Row kButtonRows[] = {Row::First, Row::Second, Row::Third};
// The buttons keep to the right edge; one alone sits in the middle.
constexpr int kLoneButtonX = 480;

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {225, 239, 600}, .style = style::kTitle},
    {.id = Row::Message, .kind = WidgetKind::StaticText, .place = {225, 279, 600}, .style = style::kBody},
    {.id = Row::First, .kind = WidgetKind::Button, .place = {380, kButtonTop}, .style = style::kButton},
    {.id = Row::Second, .kind = WidgetKind::Button, .place = {520, kButtonTop}, .style = style::kButton},
    {.id = Row::Third, .kind = WidgetKind::Button, .place = {660, kButtonTop}, .style = style::kButton},
};

struct BoxButton {
  Str text;
  std::function<void()> action;
};

// Esc runs `onEscape`.
PageTree BuildMessageBoxTree(const MessageBoxTexts& texts, std::vector<BoxButton> buttons,
                             std::function<void()> onEscape) {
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
  box.record.onCancel = closeAnd(std::move(onEscape));

  const size_t unused = std::size(kButtonRows) - buttons.size();
  for (size_t place = 0; place < std::size(kButtonRows); ++place) {
    PageItemNode& row = box[kButtonRows[place]];
    if (place < unused) {
      row.Remove();
      continue;
    }
    BoxButton& button = buttons[place - unused];
    row.SetText(button.text);
    row.OnClick(closeAnd(std::move(button.action)));
    if (buttons.size() == 1) MoveTo(row, {.x = kLoneButtonX});
  }
  ShowInputPanelWith(box);
  Log("box shown: {}: {}", texts.title, texts.message);
  return tree;
}

PageTree BuildMessageBoxTree(const MessageBoxTexts& texts, efi::BoxType type, std::function<void()> onOk,
                             std::function<void()> onCancel) {
  std::vector<BoxButton> buttons;
  if (type == efi::BoxType::Ok) {
    buttons = {{Str::Ok, onOk}};
  } else if (type == efi::BoxType::YesNo) {
    buttons = {{Str::Yes, onOk}, {Str::No, onCancel}};
  } else {
    buttons = {{Str::Ok, onOk}, {Str::Cancel, onCancel}};
  }
  return BuildMessageBoxTree(texts, std::move(buttons), std::move(onCancel));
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

size_t RunButtonBox(const MessageBoxTexts& texts, std::span<const Str> buttons) {
  size_t answer = buttons.size() - 1;
  std::vector<BoxButton> row;
  for (size_t place = 0; place < buttons.size(); ++place) {
    row.push_back({buttons[place], [&answer, place] { answer = place; }});
  }
  RunModalPopup(*BuildMessageBoxTree(texts, std::move(row), {}));
  return answer;
}

Status EFIAPI ShowMessageBoxService(const char16_t* title, const char16_t* message, efi::BoxType type,
                                    uint8_t* answer) {
  const bool confirmed = RunMessageBox({title ? title : u"", message ? message : u""}, type);
  if (answer) *answer = confirmed ? efi::kFirstButton : efi::kSecondButton;
  return Status::Success;
}

}  // namespace pages
