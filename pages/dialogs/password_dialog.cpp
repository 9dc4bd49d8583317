#include "pages/dialogs/password_dialog.h"

#include "forms/tables/op_accessors.h"
#include "pages/dialogs/dialog_frame.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/password_change.h"
#include "pages/input_panel.h"
#include "pages/screen_stack.h"
#include "pages/theme/common_styles.h"
#include "uefi/log.h"
#include "ui/widgets/edit_box.h"

namespace pages {
namespace {

enum class Row { Current, Created, Confirmed, Ok };

constexpr int kBandHeight = 350;
constexpr int kFirstFieldY = 360;
constexpr int kFieldDistance = 50;

constexpr auto kTitle = style::Text(25);
constexpr auto kFieldLabel = style::Label(font_size::kRow);
constexpr auto kField = style::Extend(style::kField, {{Attribute::FontSize, font_size::kRow}});

constexpr PageLayoutEntry kTitleLayout[] = {
    {.kind = WidgetKind::StaticText, .place = {200, 244, 600}, .style = kTitle, .text = Str::EnterPassword},
};

constexpr PageLayoutEntry kButtonLayout[] = {
    {.id = Row::Ok, .kind = WidgetKind::Button, .place = {500, 526, 100, 36}, .style = style::kButton, .text = Str::Ok},
    {.kind = WidgetKind::Button,
     .place = {636, 526, 100, 36},
     .style = style::kButton,
     .text = Str::Cancel,
     .action = CloseTopPopup},
};

// The power-on prompt and the drives know printable ASCII only.
void RefuseOtherCharacters(ui::WidgetEvent& event) {
  if (event.code == ui::ItemEvent::PasswordKey && event.character > u'~') event.character = ui::kRefusedCharacter;
}

// The typed texts are nowhere but in the edit boxes, which wipe them. So every try gets a dialog of its own.
class PasswordDialog {
 public:
  PasswordDialog(forms::ControlRecord control, void (*onChanged)(const forms::ControlRecord&))
      : control_(std::move(control)), onChanged_(onChanged) {}

  void Open() const {
    const PageTree tree = BuildDialogTree(kBandHeight, kTitleLayout);
    PageItemNode& dialog = *tree;
    int y = kFirstFieldY;
    if (IsPasswordInstalled(control_)) AddField(dialog, Row::Current, Str::EnterCurrentPassword, y);
    AddField(dialog, Row::Created, Str::CreateNewPassword, y);
    AddField(dialog, Row::Confirmed, Str::ConfirmNewPassword, y);
    AppendLayout(dialog, kButtonLayout);
    dialog[Row::Ok].OnClick([*this, &dialog] { OnPasswordDialogOk(dialog); });
    ShowInputPanelWith(dialog);
    ShowPopup(dialog);
    Log("password dialog shown");
  }

 private:
  size_t GetLongest() const { return forms::GetQuestionMaximum(control_.op); }

  void AddField(PageItemNode& dialog, Row id, Str label, int& y) const {
    AppendItem(dialog,
               {.kind = WidgetKind::StaticText, .place = {200, y - 5, 210, 40}, .style = kFieldLabel, .text = label});
    PageItemNode& field =
        AppendItem(dialog, {.id = id, .kind = WidgetKind::EditBox, .place = {420, y, 280, 30}, .style = kField});
    field.ShowValue(ValueKind::Password, [] { return std::u16string(); });
    field.record.domain = [longest = GetLongest()] { return ui::TextLimits{0, longest}; };
    field.record.onEvent = RefuseOtherCharacters;
    y += kFieldDistance;
  }

  engine::SecretText Read(const PageItemNode* field) const {
    return engine::SecretText(GetLongest(), field ? field->GetWidget<ui::CEditBox>()->GetText() : u"");
  }

  void OnPasswordDialogOk(PageItemNode& dialog) const {
    PasswordEntry entry{Read(dialog.Find(Row::Current)), Read(dialog.Find(Row::Created)),
                        Read(dialog.Find(Row::Confirmed))};
    ClosePopup(dialog);
    const auto retry = [*this] { Open(); };
    switch (ValidatePasswordDialog(control_, entry)) {
      case PasswordVerdict::Accepted:
        return Commit(entry.created.view());
      case PasswordVerdict::ClearsOld:
        return ShowConfirmation(
            {Str::Warning, Str::ClearOldPassword}, [*this] { Commit({}); }, retry);
      case PasswordVerdict::Invalid:
        return ShowConfirmation({Str::Error, Str::InvalidPassword}, retry);
      case PasswordVerdict::WrongCurrent:
        return ShowConfirmation({Str::Error, Str::InvalidCurrentPassword}, retry);
    }
  }

  void Commit(std::u16string_view text) const {
    const Status status = CommitPassword(control_, text);
    onChanged_(control_);
    Log("password changed: {}", status);
    if (Failed(status)) RunMessageBox({Str::Error, Str::PasswordRefused});
  }

  forms::ControlRecord control_;
  void (*onChanged_)(const forms::ControlRecord&);
};

}  // namespace

void OpenPasswordDialog(const forms::ControlRecord& control, void (*onChanged)(const forms::ControlRecord&)) {
  PasswordDialog(control, onChanged).Open();
}

}  // namespace pages
