#include "forms/browser/hii_popup.h"

#include <algorithm>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "engine/text/text_boxes.h"
#include "uefi/log.h"

namespace forms {
namespace {

using efi::PopupSelection;

struct PopupButtons {
  std::vector<Str> texts;
  std::vector<PopupSelection> answers;
};

std::optional<PopupButtons> ButtonsOf(efi::PopupType type) {
  switch (type) {
    case efi::PopupType::Ok:
      return PopupButtons{{Str::Ok}, {PopupSelection::Ok}};
    case efi::PopupType::OkCancel:
      return PopupButtons{{Str::Ok, Str::Cancel}, {PopupSelection::Ok, PopupSelection::Cancel}};
    case efi::PopupType::YesNo:
      return PopupButtons{{Str::Yes, Str::No}, {PopupSelection::Yes, PopupSelection::No}};
    case efi::PopupType::YesNoCancel:
      return PopupButtons{{Str::Yes, Str::No, Str::Cancel},
                          {PopupSelection::Yes, PopupSelection::No, PopupSelection::Cancel}};
  }
  return std::nullopt;
}

struct PopupLook {
  Str title;
  efi::BoxColor color;
};

std::optional<PopupLook> LookOf(efi::PopupStyle style) {
  switch (style) {
    case efi::PopupStyle::Info:
      return PopupLook{Str::Notice, efi::BoxColor::Information};
    case efi::PopupStyle::Warning:
      return PopupLook{Str::Warning, efi::BoxColor::Warning};
    case efi::PopupStyle::Error:
      return PopupLook{Str::Error, efi::BoxColor::Error};
  }
  return std::nullopt;
}

// A box that cannot be shown answers nothing, rather than the first button.
Result<size_t> RunTextBox(const std::u16string& title, const std::u16string& message, const PopupLook& look,
                          std::span<const Str> buttons) {
  std::vector<efi::StringId> ids;
  for (const Str button : buttons) ids.push_back(ToStringId(button));
  const engine::ExtendedMessageBox box{.title = title.c_str(),
                                       .message = message.c_str(),
                                       .flags = static_cast<uint32_t>(look.color),
                                       .type = efi::BoxType::Custom,
                                       .buttons = ids.data(),
                                       .buttonCount = ids.size()};
  uint8_t answer = 0;
  TRY(engine::Boxes().RunExtendedMessageBox(box, &answer, nullptr));
  return answer;
}

Status EFIAPI CreatePopup(efi::HiiPopup* self, efi::PopupStyle style, efi::PopupType type, efi::HiiHandle handle,
                          efi::StringId message, efi::PopupSelection* selection) {
  const std::optional<PopupLook> look = LookOf(style);
  const std::optional<PopupButtons> buttons = ButtonsOf(type);
  if (!self || !look || !buttons || !handle || message == 0) return Status::InvalidParameter;
  const Result<std::u16string> text = engine::FindHiiString(handle, message);
  if (!text) return Status::InvalidParameter;

  const std::u16string title = engine::GetHiiString(look->title);
  PopupDialogs* dialogs = Seam<PopupDialogs>::Get();
  std::optional<size_t> answer = dialogs ? dialogs->RunButtonBox(title, *text, buttons->texts) : std::nullopt;
  if (!answer) answer = TRY(RunTextBox(title, *text, *look, buttons->texts));
  const size_t button = std::min(*answer, buttons->answers.size() - 1);
  Log("pop-up answered: {}", engine::GetHiiString(buttons->texts[button]));
  if (selection) *selection = buttons->answers[button];
  return Status::Success;
}

struct Popup {
  efi::HiiPopup interface { efi::HiiPopup::kRevision, CreatePopup };
};

}  // namespace

efi::HiiPopup& HiiPopupInterface() { return ModuleState<Popup>().interface; }

}  // namespace forms
