#include "pages/dialogs/password_change.h"

#include "engine/security/passwords.h"
#include "engine/variables/variable_index.h"
#include "forms/security/drive_passwords.h"
#include "forms/security/setup_password.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/question_callbacks.h"
#include "forms/values/question_values.h"
#include "uefi/scope.h"

namespace pages {
namespace {

using engine::SecretText;
using forms::ControlRecord;

bool IsDrivePassword(const ControlRecord& control) { return control.variable == engine::kDriveSecurityVariable; }
bool IsSetupPassword(const ControlRecord& control) { return control.variable == engine::kPasswordVariable; }

SecretText PlainField(const ControlRecord& control, std::u16string_view text) {
  return SecretText(forms::GetQuestionStorageWidth(control.op) / sizeof(char16_t), text);
}

SecretText StoredField(const ControlRecord& control, std::u16string_view text) {
  if (!forms::IsEncodedPasswordControl(control)) return PlainField(control, text);
  return engine::DuplicateEncodedPassword(text, forms::GetQuestionStorageWidth(control.op));
}

bool IsCurrentPassword(const ControlRecord& control, std::u16string_view text) {
  if (IsDrivePassword(control)) return Succeeded(forms::CheckDrivePasswordEntry(control, text));
  Bytes stored = forms::GetQuestionBytes(control).ValueOr({});
  const ScopeExit wipe([&stored] { Wipe(stored); });
  // A setup password that a factory tool has stored as plain text opens setup, so it must be possible to change it.
  return SameBytes(stored, StoredField(control, text).bytes()) ||
         (IsSetupPassword(control) && SameBytes(stored, PlainField(control, text).bytes()));
}

Status CommitDrivePassword(const ControlRecord& control, std::u16string_view text) {
  const Status status = forms::SetDrivePasswordFromControl(control, text);
  if (Succeeded(status) && control.callback) forms::InvokeQuestionCallback(control, forms::CallbackReason::Change);
  // Last, since it also empties the field that the callback has filled.
  forms::RefreshDriveSecurityVariable();
  return status;
}

}  // namespace

bool IsPasswordInstalled(const ControlRecord& control) {
  return IsDrivePassword(control) ? forms::IsDrivePasswordSet(control) : forms::IsPasswordControlSet(control);
}

PasswordVerdict ValidatePasswordDialog(const ControlRecord& control, PasswordEntry& entry) {
  if (IsSetupPassword(control) || IsDrivePassword(control)) {
    for (SecretText* text : {&entry.current, &entry.created, &entry.confirmed}) engine::ToUpperWideChars(text->field());
  }
  const std::u16string_view created = entry.created.view();
  const bool repeated = created == entry.confirmed.view();

  if (IsPasswordInstalled(control)) {
    if (entry.current.view().empty()) return PasswordVerdict::Invalid;
    if (!IsCurrentPassword(control, entry.current.view())) return PasswordVerdict::WrongCurrent;
    if (created.empty() && repeated && !IsDrivePassword(control)) return PasswordVerdict::ClearsOld;
  }
  const bool fits = forms::GetQuestionMinimum(control.op) <= created.size() &&
                    created.size() <= forms::GetQuestionMaximum(control.op);
  return repeated && fits ? PasswordVerdict::Accepted : PasswordVerdict::Invalid;
}

Status CommitPassword(const ControlRecord& control, std::u16string_view text) {
  forms::StorePendingControlText(&control, text);
  const ScopeExit forget([] { forms::StorePendingControlText(nullptr, {}); });
  if (IsDrivePassword(control)) return CommitDrivePassword(control, text);
  const Status status = forms::ChangeQuestionValue(control, StoredField(control, text).bytes());
  // A form whose driver cannot be found keeps the value.
  return status == Status::NotFound && IsCurrentPassword(control, text) ? Status::Success : status;
}

}  // namespace pages
