#include "forms/values/changes.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/format.h"
#include "engine/boot/legacy_groups.h"
#include "engine/hooks/hooks.h"
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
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

// The mark that settings were saved is written last, and only where they were.
SaveReport SaveAllVariables(std::optional<VariableIndex> savedMark) {
  SaveReport report{.checked = true};
  engine::FirstFailure result;
  const auto save = [&](VariableIndex index) {
    const Status status = engine::SaveWorkingVariable(index);
    if (Failed(status)) {
      Log("variable not saved: {}: {}", GetVariableRecord(index)->name, status);
      report.refused.push_back(index);
    }
    result.Note(status);
  };
  const uint64_t writes = engine::StoreWriteCount();
  for (VariableIndex index = 0; index < Tables().variables.size(); ++index) {
    if (index != savedMark) save(index);
  }
  report.wrote = engine::StoreWriteCount() != writes;
  if (savedMark && report.Announced()) save(*savedMark);
  report.status = result.status();
  return report;
}

std::u16string Trimmed(std::u16string text) {
  text.erase(text.find_last_not_of(u' ') + 1);
  return text.erase(0, text.find_first_not_of(u' '));
}

std::u16string FormSetTitle(efi::HiiHandle handle) {
  const Result<FormSetTokens> tokens = GetFormSetTitleHelpTokens(handle);
  return tokens ? engine::GetHiiString(handle, tokens->title) : u"";
}

// Where the variable's edits went unsaved: the title of its formset, then the prompts of the questions whose values its
// store does not hold. Those are known only where the store can still be read.
std::u16string DescribeRefusal(VariableIndex index) {
  const VariableRecord* variable = GetVariableRecord(index);
  const std::u16string title = variable->owner ? FormSetTitle(variable->owner) : u"";
  const Result<Buffer> stored = engine::ReadVariableByIndex(index);
  std::vector<std::u16string> prompts;
  ForEachLiveControl([&](const ControlRecord& control) {
    const size_t width = IsQuestionOp(control.op) ? GetQuestionStorageWidth(control.op) : 0;
    if (control.variable != index || width == 0 || !stored) return;
    const Result<ByteSpan> now = Slice(std::as_const(WorkingVariables())[index], control.varOffset, width);
    const Result<ByteSpan> held = Slice(stored->span(), control.varOffset, width);
    if (!now || (held && SameBytes(*held, *now))) return;
    std::u16string prompt = Trimmed(engine::GetHiiString(control.handle, control.prompt));
    if (!prompt.empty() && std::find(prompts.begin(), prompts.end(), prompt) == prompts.end()) {
      prompts.push_back(std::move(prompt));
    }
  });
  std::u16string where = title.empty() ? variable->name : title;
  for (size_t i = 0; i < prompts.size(); ++i) where.append(i == 0 ? u": " : u", ").append(prompts[i]);
  return engine::FormatWideString(engine::GetHiiString(Str::SaveRefusedFor).c_str(), where);
}

void ReportRefusals(const SaveReport& report) {
  std::u16string details;
  for (const VariableIndex index : report.refused)
    details.append(details.empty() ? u"" : u"\r\n").append(DescribeRefusal(index));
  if (report.wrote) details.append(u"\r\n").append(engine::GetHiiString(Str::OtherChangesSaved));
  engine::ReportSaveFailure(report.status, details);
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

// A save that the user declined or a form refused writes nothing. Listeners hear of what reached its store even when
// another store failed, so that they and the reset that it needs follow it, and of a save that had nothing to write;
// where every changed store refused, nothing was saved, and nobody hears of it. The form on screen is saved with the
// rest, and its own checks come first.
SaveReport WriteAndAnnounce(Confirmation confirmation) {
  if (Failed(Ask(confirmation)) || CheckInconsistentIfOnCurrentPage() || CheckNoSubmitIf()) return {};

  engine::SignalGuidEvent(engine::kBeforeSaveEvent);
  const std::optional<VariableIndex> savedFlag = FindVariableByKey(engine::kSettingsSavedKey);
  if (savedFlag && Changes().resetRequired) engine::SetVariableAs<uint16_t>(*savedFlag, 1);

  const SaveReport report = SaveAllVariables(savedFlag);
  if (report.Announced()) {
    engine::RunHook(engine::Hook::SettingsSaved);
    engine::SignalGuidEvent(kSavedEvent);
  }
  if (!report.Complete()) {
    ReportRefusals(report);
  } else {
    Log("settings saved");
  }
  return report;
}

}  // namespace

Status SaveChanges(Confirmation confirmation) { return WriteAndAnnounce(confirmation).status; }

SaveReport SaveSetupVariables() {
  SaveReport report = WriteAndAnnounce(std::nullopt);
  if (report.Announced()) Changes().changesSaved = true;
  return report;
}

bool SaveChangesWithResetPrompt() {
  const SaveReport report = WriteAndAnnounce({{Str::SaveAndReset, Str::SaveAndResetQuestion}});
  if (report.Announced()) {
    Changes().changesSaved = true;
    Changes().resetRequired = true;
  }
  return report.Complete();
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
