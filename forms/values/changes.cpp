#include "forms/values/changes.h"

#include "engine/base/announce.h"
#include "engine/boot/legacy_groups.h"
#include "engine/hooks/hooks.h"
#include "engine/security/passwords.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/driver_call.h"
#include "engine/variables/option_storage.h"
#include "engine/variables/save_failure.h"
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/expression/evaluator.h"
#include "forms/ifr/hii_parse.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/question_callbacks.h"
#include "uefi/log.h"

namespace forms {
namespace {

using engine::Changes;
using engine::WorkingVariables;

// The variables that defaults leave alone: the user's language and snapshot, and those that hold a command, a
// state or the length of a list.
constexpr engine::VariableRange kKeptByDefaults[] = {
    {engine::kLanguageVariable},          {engine::kUserDefaultsVariable},
    {engine::kDriveSecurityVariable},     {engine::kDeleteBootOptionVariable, engine::kLegacyGroupCountVariable},
    {engine::kLegacyGroupVariable},       {engine::kDynamicPageCountVariable},
    {engine::kDriverOptionCountVariable}, {engine::kAddDriverOptionVariable, engine::kDeleteDriverOptionVariable},
};

// What a form gives as the offset of a question that has no place in a variable.
constexpr uint16_t kNoVarOffset = 0xFFFF;

Status Ask(Confirmation confirmation) {
  return !confirmation || engine::Confirm(*confirmation) ? Status::Success : Status::Aborted;
}

Status SaveAllVariables() {
  engine::FirstFailure result;
  for (VariableIndex index = 0; index < Tables().variables.size(); ++index) {
    const Status status = engine::SaveWorkingVariable(index);
    if (Failed(status)) Log("variable not saved: {}: {}", GetVariableRecord(index)->name, status);
    result.Note(status);
  }
  return result.status();
}

// The page of a legacy group may be open, and must find its group again after the variables have changed under it.
void ReselectLegacyGroup() {
  std::optional<uint16_t>& number = engine::CurrentBbsGroupOption();
  if (number && !engine::FindBootOptionByNumber(*number)) number.reset();
  if (number) engine::SetVariableAs(engine::kLegacyGroupVariable, *number);
}

uint16_t DefaultIdOf(const engine::VariableSet& defaults) {
  return &defaults == &engine::MfgDefaultVariables() ? kManufacturingDefaultId : kStandardDefaultId;
}

void LoadControlDefault(const ControlRecord& control, const engine::VariableSet& defaults) {
  // The sets hold a password as it was when they were built, which it may no longer be.
  if (!control.op || control.type == ControlType::Password) return;
  if (control.callback && InvokeQuestionCallback(control, CallbackReason::StandardDefault) != Status::Unsupported) {
    return;
  }
  if (control.varOffset == kNoVarOffset || engine::IsAmong(kKeptByDefaults, control.variable)) return;
  // A default that the form computes is in no set: it depends on the values of the moment.
  const std::optional<Bytes> computed =
      control.computedDefault ? EvaluateDefaultValueExpression(control, DefaultIdOf(defaults)) : std::nullopt;
  if (computed) {
    if (!computed->empty()) WorkingVariables().Write(control.variable, control.varOffset, *computed);
    return;
  }

  const size_t width =
      control.type == ControlType::OrderedList ? control.standardDefault.size() : GetQuestionStorageWidth(control.op);
  const ByteSpan whole = defaults[control.variable];
  const Result<ByteSpan> value = Slice(whole, control.varOffset, width);
  if (!value || value->empty()) return;

  if (control.variable == engine::kLegacyDevOrderVariable) {
    const Result<Bytes> order = engine::LoadDefaultLegacyDevOrder(whole);
    if (order) WorkingVariables().Assign(control.variable, *order);
  } else if (engine::IsOrderVariable(control.variable)) {
    WorkingVariables().Assign(control.variable, whole);
  } else {
    WorkingVariables().Write(control.variable, control.varOffset, *value);
  }
}

// Nothing when the save was declined or a form refused it; otherwise the first failure of the writes. What reached its
// store is announced even when another store failed, so that its listeners and the reset that it needs follow it.
// The form on screen is saved with the rest, and its own checks come first.
std::optional<Status> WriteAndAnnounce(Confirmation confirmation) {
  if (Failed(Ask(confirmation)) || CheckInconsistentIfOnCurrentPage() || CheckNoSubmitIf()) return std::nullopt;

  engine::SignalGuidEvent(engine::kBeforeSaveEvent);
  const std::optional<VariableIndex> savedFlag = FindVariableByKey(engine::kSettingsSavedKey);
  if (savedFlag && Changes().resetRequired) engine::SetVariableAs<uint16_t>(*savedFlag, 1);

  const Status status = SaveAllVariables();
  engine::RunHook(engine::Hook::SettingsSaved);
  engine::SignalGuidEvent(kSavedEvent);
  if (Failed(status)) {
    engine::ReportSaveFailure(status);
    return status;
  }
  Log("settings saved");
  return Status::Success;
}

}  // namespace

Status SaveChanges(Confirmation confirmation) { return WriteAndAnnounce(confirmation).value_or(Status::Aborted); }

bool SaveSetupVariables() {
  const std::optional<Status> saved = WriteAndAnnounce(std::nullopt);
  if (saved) Changes().changesSaved = true;
  return saved && Succeeded(*saved);
}

bool SaveChangesWithResetPrompt() {
  const std::optional<Status> saved = WriteAndAnnounce({{Str::SaveAndReset, Str::SaveAndResetQuestion}});
  if (!saved) return false;
  Changes().changesSaved = true;
  Changes().resetRequired = true;
  return Succeeded(*saved);
}

Status DiscardChanges(bool ask) {
  if (ask) TRY(Ask({{Str::LoadPreviousValues, Str::LoadPreviousValuesQuestion}}));

  TRY(engine::LoadWorkingVariables());
  engine::WriteVariableByIndex(engine::kLanguageVariable, engine::StoredLanguageValue());
  engine::RunHook(engine::Hook::ChangesDiscarded);
  ReselectLegacyGroup();
  if (!Changes().changesSaved) Changes().resetRequired = false;
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);
  engine::SignalGuidEvent(kDiscardedEvent);
  Log("changes discarded");
  return Status::Success;
}

Status DiscardChangesAndExit() {
  TRY(Ask({{Str::ExitWithoutSaving, Str::ExitWithoutSavingQuestion}}));
  const Status status = DiscardChanges();
  Changes().changesSaved = false;
  return status;
}

Status LoadDefaultsIntoWorkingCopy(const engine::VariableSet& defaults, Confirmation confirmation) {
  TRY(Ask(confirmation));
  {
    // The listeners of the event adjust their defaults through BrowserCallback.
    const auto open = engine::EnterDriverCall();
    ForEachLiveControl([&](const ControlRecord& control) { LoadControlDefault(control, defaults); });
    engine::SignalGuidEvent(kDefaultsLoadedEvent);
  }
  ReselectLegacyGroup();
  Changes().resetRequired = true;
  engine::RunHook(engine::Hook::DefaultsLoaded);
  Log("defaults loaded");
  return Status::Success;
}

Status InitializePasswordVariable() {
  using engine::kPasswordVariable;
  TRY(ParseHiiDatabase());
  RunFormCallbacksForAllPages(CallbackReason::FormOpen);
  TRY(engine::LoadDefaultAndWorkingVariables());
  RunFormCallbacksForAllPages(CallbackReason::Retrieve);

  engine::PasswordRecord record{};
  const ScopeExit wipe([&] { Wipe(MutableBytesOf(record)); });
  if (engine::ReadVariableByIndex(kPasswordVariable).ValueOr({}).size() >= sizeof record) return Status::Success;

  CopyBytes(MutableBytesOf(record), WorkingVariables()[kPasswordVariable]);
  TRY(engine::WriteVariableByIndex(kPasswordVariable, BytesOf(record)));
  engine::StdDefaultVariables().ReloadVariableSetEntry(kPasswordVariable);
  engine::MfgDefaultVariables().ReloadVariableSetEntry(kPasswordVariable);
  return Status::Success;
}

}  // namespace forms
