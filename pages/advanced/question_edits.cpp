#include "pages/advanced/question_edits.h"

#include "engine/variables/option_storage.h"
#include "engine/variables/variables.h"
#include "forms/ifr/control_options.h"
#include "forms/ifr/package_changes.h"
#include "forms/values/question_callbacks.h"
#include "forms/values/question_values.h"
#include "pages/advanced/page_navigation.h"
#include "pages/advanced/special_references.h"
#include "pages/dialogs/language_chooser.h"
#include "pages/dialogs/message_box.h"
#include "pages/dialogs/password_dialog.h"
#include "pages/screen_stack.h"
#include "uefi/log.h"
#include "ui/redraw_manager.h"

namespace pages {
namespace {

using forms::ControlRecord;
using forms::ControlType;

// A driver may change its strings, and may draw a box of its own on the text console.
void NoteDriverCalled() {
  ForgetFormTexts();
  ui::GetRedrawManager().MarkScreenDirty();
}

Status AskDriver(const ControlRecord& control) {
  if (!control.callback) return Status::Success;
  forms::SaveControlValueBeforeChange(nullptr);
  return forms::InvokeQuestionCallback(control, forms::CallbackReason::Change);
}

Status ChooseOption(const ControlRecord& control, uint64_t index) {
  const forms::OptionList list = forms::GetControlOptionList(control);
  if (index >= list.options.size()) return Status::InvalidParameter;
  const uint64_t value = list.options[index].value;
  TRY(forms::ChangeQuestionValue(control, BytesOf(value)));

  if (DeletesOption(control) && index != 0) {
    const bool isBootOption = control.variable == engine::kDeleteBootOptionVariable;
    (isBootOption ? engine::DeleteBootOption : engine::DeleteDriverOption)(static_cast<uint16_t>(value));
    ReopenSetupPage();
  } else if (control.variable == engine::kLanguageVariable && FollowLanguageSetting()) {
    ReopenSetupPage();
  }
  return Status::Success;
}

Status ChangeDateOrTime(const ControlRecord& control, const efi::Time& time) {
  forms::SaveControlValueBeforeChange(&control);
  if (const Status status = forms::SetDateTimeValue(control, time); Failed(status)) {
    RunMessageBox({Str::Error, Str::ClockNotSet});
    return status;
  }
  if (!control.callback || control.op.As<efi::IfrDateOrTime>().storage() != efi::IfrClockStorage::Variable)
    return Status::Success;
  return forms::InvokeQuestionCallback(control, forms::CallbackReason::Change);
}

Status ChangeValue(const ControlRecord& control, const ui::WidgetValue& value) {
  if (const auto* number = std::get_if<uint64_t>(&value)) {
    if (control.type == ControlType::OneOf) return ChooseOption(control, *number);
    return forms::ChangeQuestionValue(control, BytesOf(*number));
  }
  if (const auto* text = std::get_if<std::u16string>(&value))
    return forms::ChangeQuestionValue(control, ElementBytes(*text));
  if (const auto* time = std::get_if<efi::Time>(&value)) return ChangeDateOrTime(control, *time);
  return Status::Aborted;
}

void RefreshCurrentPage(const ControlRecord& control) {
  if (control.callback) NoteDriverCalled();
  if (PageItemNode* page = CurrentPage()) page->Refresh();
}

void FollowReference(ControlRecord& control) {
  const bool handled = RunSpecialReferenceAction(control);
  if (control.destinationPage == forms::kNoPage || (handled && !control.callback)) return;
  // Asked of the link, a driver may publish its forms again, which replaces the records. The pages keep their indices.
  const forms::PageIndex destination = control.destinationPage, page = control.page;
  const bool asked = control.callback;
  const Status answer = AskDriver(control);
  if (asked) {
    NoteDriverCalled();
    // So that the page that the link opens is built, shown and focused once, from the forms as the driver left them.
    forms::ApplyPendingPackageNotifications();
  }
  // A driver that has nothing to do for the link answers that it did not find anything, which refuses nothing.
  const bool refused = Failed(answer) && answer != Status::Unsupported && answer != Status::NotFound;
  // Among the favourites, the page to stay on is not the link's own.
  if (refused || destination == page) return ReopenSetupPage();
  if (MayLeaveSetupPage()) ShowSetupPage(destination);
}

}  // namespace

void CommitQuestionValue(const Question& question, const ui::WidgetValue& value) {
  const ControlRecord& control = question.control;
  const Status status = ChangeValue(control, value);
  const bool isClock = control.type == ControlType::Date || control.type == ControlType::Time;
  if (Succeeded(status) && control.resetRequired && !isClock) engine::Changes().resetRequired = true;
  RefreshCurrentPage(control);
  Log("setting changed: {}: {}", question.GetPrompt(), status);
}

void ActivateQuestion(Question& question) {
  ControlRecord& control = question.control;
  if (control.type == ControlType::Reference) return FollowReference(control);
  if (control.type == ControlType::Password) return OpenPasswordDialog(control, RefreshCurrentPage);
  if (control.type == ControlType::Action) {
    forms::RouteActionQuestionConfig(control);
    AskDriver(control);
  }
  if (control.type == ControlType::ResetButton) {
    const Status status = forms::ApplyDefaultIdToPage(control, control.op.As<efi::IfrResetButton>().defaultId);
    Log("page defaults applied: {}", status);
  }
  RefreshCurrentPage(control);
}

}  // namespace pages
