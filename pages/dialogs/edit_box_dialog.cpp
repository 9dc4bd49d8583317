#include "pages/dialogs/edit_box_dialog.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"
#include "uefi/module_state.h"

namespace pages {
namespace {

enum class Row { Title, Prompt, Field, Ok };

constexpr int kBandHeight = 400;

constexpr auto kField = style::Extend(style::kField, {{Attribute::FontSize, font_size::kHeading}});

constexpr PageLayoutEntry kLayout[] = {
    {.id = Row::Title, .kind = WidgetKind::StaticText, .place = {222, 239, 512}, .style = style::kTitle},
    {.id = Row::Prompt, .kind = WidgetKind::StaticText, .place = {222, 275, 512}, .style = style::kBody},
    {.id = Row::Field, .kind = WidgetKind::EditBox, .place = {222, 475, 522, 30}, .style = kField},
    {.id = Row::Ok, .kind = WidgetKind::Button, .place = {470, 526}, .style = style::kButton, .text = Str::Ok},
    {.kind = WidgetKind::Button,
     .place = {610, 526},
     .style = style::kButton,
     .text = Str::Cancel,
     .action = CloseTopPopup},
};

struct LastTexts {
  std::u16string title = engine::GetHiiString(Str::EditBoxTitle);
  std::u16string prompt = engine::GetHiiString(Str::EditBoxPrompt);
};

}  // namespace

std::optional<std::u16string> RunEditBoxDialog(std::u16string title, std::u16string prompt, std::u16string text,
                                               size_t maximumLength) {
  ModuleState<LastTexts>() = {title, prompt};
  Log("edit box shown: {}", title);

  const PageTree tree = BuildDialogTree(kBandHeight, kLayout);
  PageItemNode& dialog = *tree;
  dialog[Row::Title].SetText(std::move(title));
  dialog[Row::Prompt].SetText(std::move(prompt));

  std::optional<std::u16string> answer;
  PageItemNode& field = dialog[Row::Field].SetText(text.substr(0, maximumLength));
  field.record.domain = [maximumLength] { return ui::TextLimits{0, maximumLength}; };
  field.record.onActivate = [&](const ui::WidgetEvent& event) {
    answer = *std::get_if<std::u16string>(&event.value);
    ClosePopup(dialog);
  };
  dialog[Row::Ok].OnClick([&] {
    field.GetWidget()->OnKey(engine::KeyAction::Enter);
    ClosePopup(dialog);
  });

  RunModalPopup(dialog);
  return answer;
}

void RunEditBoxDialog(efi::HiiHandle strings, efi::StringId title, efi::StringId prompt, char16_t* buffer,
                      size_t maximumLength) {
  if (!buffer) return;
  const LastTexts texts = strings
                              ? LastTexts{engine::GetHiiString(strings, title), engine::GetHiiString(strings, prompt)}
                              : ModuleState<LastTexts>();
  size_t length = 0;
  while (length < maximumLength && buffer[length] != 0) ++length;

  const auto answer = RunEditBoxDialog(texts.title, texts.prompt, std::u16string(buffer, length), maximumLength);
  if (answer) std::copy_n(answer->c_str(), answer->size() + 1, buffer);
}

}  // namespace pages
