#include "pages/dialogs/setting_changes.h"

#include <algorithm>
#include <map>

#include "engine/base/contains.h"
#include "engine/base/format.h"
#include "engine/platform/secure_boot_state.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "forms/expression/condition_state.h"
#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/listed_conditions.h"
#include "forms/values/question_values.h"
#include "pages/advanced/question_text.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_forms.h"

namespace pages {
namespace {

constexpr size_t kLongestLine = 99;

constexpr Guid kChipsetFormSet = "B04535E3-3004-4946-9EB7-149428983053"_guid;
constexpr efi::FormId kChipsetEntryForm = 0x7000;
// Passwords, lists of drives and options, and pages that only report. The forms that have no name are not in our
// board's formset, but another board's may have them.
constexpr efi::FormId kUnreviewedForms[] = {10005,
                                            efi::FormId(efi::BoardForm::Security),
                                            efi::FormId(efi::BoardForm::DriveSecurity),
                                            efi::FormId(efi::BoardForm::HealthDrivers),
                                            efi::FormId(efi::BoardForm::HealthControllers),
                                            efi::FormId(efi::BoardForm::DeleteOption),
                                            10074,
                                            10075,
                                            10252,
                                            10268};

// By name, since the indices of the variables change from one run of setup to the next.
struct EntryVariableSnapshot {
  std::map<std::pair<std::u16string, Guid>, Bytes> values;
};

bool IsBoardFormSet(const forms::PageRecord& page) {
  return page.formSet.guid == efi::kBoardFormSetGuid || page.formSet.guid == kChipsetFormSet;
}

bool IsReviewed(const forms::PageRecord& page) {
  return page.handle && IsBoardFormSet(page) && page.formId != 0 &&
         (!page.dynamic || page.formId == kChipsetEntryForm) && !engine::Contains(kUnreviewedForms, page.formId);
}

bool IsReviewed(const forms::ControlRecord& control) {
  if (!HasValueText(control) || forms::GetConditionCompareValue(control) != forms::kNoCompareValue) return false;
  const forms::ConditionState state = forms::GetControlConditionState(control);
  return state == forms::ConditionState::Shown || state == forms::ConditionState::GrayedOut;
}

bool IsReadOnly(const forms::ControlRecord& control) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(control.variable);
  return variable && variable->neverWritten && !variable->workingCopyOnly;
}

Bytes FieldOf(const forms::ControlRecord& control, ByteSpan variable) {
  Bytes value(forms::GetControlStorageWidth(control));
  CopyBytes(value, variable.subspan(std::min<size_t>(control.varOffset, variable.size())));
  return value;
}

Result<Bytes> GetEntryValue(const forms::ControlRecord& control) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(control.variable);
  const auto& values = ModuleState<EntryVariableSnapshot>().values;
  const auto entry = variable ? values.find({variable->name, variable->guid}) : values.end();
  if (entry == values.end()) return Status::NotFound;
  return FieldOf(control, entry->second);
}

Result<std::u16string> DescribeChange(const forms::ControlRecord& control, ByteSpan before, ByteSpan now) {
  if (SameBytes(before, now)) return Status::NotFound;
  const std::u16string oldText = FormatQuestionValue(control, before);
  const std::u16string newText = FormatQuestionValue(control, now);
  if (oldText == newText) return Status::NotFound;
  return engine::FormatWideString(u"%s [%s]->[%s]", GetTrimmedPrompt(control), oldText, newText)
      .substr(0, kLongestLine);
}

// The stores of the other formsets, each read once.
class StoredValues {
 public:
  const Result<Buffer>& Of(forms::VariableIndex index) {
    auto value = values_.find(index);
    if (value == values_.end()) value = values_.emplace(index, engine::ReadVariableByIndex(index)).first;
    return value->second;
  }

 private:
  std::map<forms::VariableIndex, Result<Buffer>> values_;
};

// A save writes what has changed since its store gave it, and differs from what the store holds now. What equals its
// store, but not what setup was entered with, its driver has stored meanwhile.
std::optional<SettingChange> DescribeOtherChange(const forms::ControlRecord& control, StoredValues& stores) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(control.variable);
  if (!variable || variable->neverWritten || variable->workingCopyOnly ||
      engine::IsConvertedVariable(control.variable) ||
      engine::IsAmong(engine::kBookkeepingVariables, control.variable)) {
    return std::nullopt;
  }
  const Result<Bytes> now = forms::GetQuestionBytes(control);
  if (!now) return std::nullopt;
  const Result<Buffer>& held = stores.Of(control.variable);
  const Result<Bytes> entry = GetEntryValue(control);
  const Result<Bytes> heldValue = held ? Result<Bytes>(FieldOf(control, held->span())) : held.status();

  std::optional<SettingChange> change;
  if (heldValue || entry) {
    const Bytes& before = heldValue ? *heldValue : *entry;
    // A store that has moved by itself is not given back what nobody has changed. That compares the whole variable,
    // so it is asked only of a field that differs.
    const auto line = DescribeChange(control, before, *now);
    if (line && !engine::WorkingVariables().HoldsStoredValue(control.variable))
      change = SettingChange{*line, control.variable};
  }
  if (!change && heldValue && entry) {
    if (const auto line = DescribeChange(control, *entry, *now)) change = SettingChange{*line, control.variable, true};
  }
  if (change) change->resetRequired = control.resetRequired;
  return change;
}

void Add(std::vector<SettingChange>& changes, SettingChange change) {
  const auto same = [&](const SettingChange& other) { return other.line == change.line; };
  if (std::none_of(changes.begin(), changes.end(), same)) changes.push_back(std::move(change));
}

}  // namespace

void TakeEntryVariableSnapshot() {
  forms::VariableIndex index = 0;
  for (const forms::VariableRecord& variable : forms::Tables().variables) {
    const bool secret = index == engine::kPasswordVariable;
    const ByteSpan value = std::as_const(engine::WorkingVariables())[index++];
    if (secret || value.empty()) continue;
    ModuleState<EntryVariableSnapshot>().values.try_emplace({variable.name, variable.guid}, ToBytes(value));
  }
}

std::vector<SettingChange> CollectSettingChanges() {
  // A driver may have changed the Secure Boot state since its page was last shown.
  engine::RereadSecureBootModeVariables();
  std::vector<SettingChange> changes, stored;
  StoredValues stores;
  for (const forms::PageRecord& page : forms::Tables().pages) {
    const bool board = IsBoardFormSet(page);
    if (board ? !IsReviewed(page) : !page.handle || page.handle == engine::OwnHiiHandle()) continue;
    for (const forms::ControlRecord* control : page.controls) {
      if (!IsReviewed(*control)) continue;
      if (board) {
        const Result<Bytes> before = GetEntryValue(*control);
        const Result<Bytes> now = forms::GetQuestionBytes(*control);
        const auto line = before && now ? DescribeChange(*control, *before, *now) : Status::NotFound;
        if (!line) continue;
        // A row that shows the firmware's own state, such as that of Secure Boot, is read again as its page is shown,
        // and a save writes nothing of it: what changed it is stored already, so it is told under that heading.
        if (IsReadOnly(*control)) {
          Add(stored, {*line, control->variable, true, false});
        } else {
          Add(changes, {*line, control->variable, false, control->resetRequired});
        }
      } else if (auto change = DescribeOtherChange(*control, stores)) {
        Add(change->stored ? stored : changes, *std::move(change));
      }
    }
  }
  changes.insert(changes.end(), stored.begin(), stored.end());
  return changes;
}

bool StoredChangesNeedReset() {
  const std::vector<SettingChange> changes = CollectSettingChanges();
  return std::any_of(changes.begin(), changes.end(),
                     [](const auto& change) { return change.stored && change.resetRequired; });
}

}  // namespace pages
