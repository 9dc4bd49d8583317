#include "pages/dialogs/setting_changes.h"

#include <algorithm>
#include <map>

#include "engine/base/contains.h"
#include "engine/base/format.h"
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

bool IsReviewed(const forms::PageRecord& page) {
  const Guid& formSet = page.formSet.guid;
  return page.handle && (formSet == efi::kBoardFormSetGuid || formSet == kChipsetFormSet) && page.formId != 0 &&
         (!page.dynamic || page.formId == kChipsetEntryForm) && !engine::Contains(kUnreviewedForms, page.formId);
}

bool IsReviewed(const forms::ControlRecord& control) {
  if (forms::GetConditionCompareValue(control) != forms::kNoCompareValue) return false;
  const forms::ConditionState state = forms::GetControlConditionState(control);
  return state == forms::ConditionState::Shown || state == forms::ConditionState::GrayedOut;
}

Result<Bytes> GetEntryValue(const forms::ControlRecord& control) {
  const forms::VariableRecord* variable = forms::GetVariableRecord(control.variable);
  const auto& values = ModuleState<EntryVariableSnapshot>().values;
  const auto entry = variable ? values.find({variable->name, variable->guid}) : values.end();
  if (entry == values.end()) return Status::NotFound;
  Bytes value(forms::GetControlStorageWidth(control));
  CopyBytes(value, ByteSpan(entry->second).subspan(std::min<size_t>(control.varOffset, entry->second.size())));
  return value;
}

Result<std::u16string> DescribeChange(const forms::ControlRecord& control) {
  const Bytes before = TRY(GetEntryValue(control));
  const Bytes now = TRY(forms::GetQuestionBytes(control));
  if (before == now || !IsReviewed(control)) return Status::NotFound;
  const std::u16string oldText = FormatQuestionValue(control, before);
  const std::u16string newText = FormatQuestionValue(control, now);
  if (oldText == newText) return Status::NotFound;
  return engine::FormatWideString(u"%s [%s]->[%s]", GetTrimmedPrompt(control), oldText, newText)
      .substr(0, kLongestLine);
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

std::vector<std::u16string> CollectSettingChanges() {
  std::vector<std::u16string> lines;
  for (const forms::PageRecord& page : forms::Tables().pages) {
    if (!IsReviewed(page)) continue;
    for (const forms::ControlRecord* control : page.controls) {
      if (!HasValueText(*control)) continue;
      const auto line = DescribeChange(*control);
      if (line && !engine::Contains(lines, *line)) lines.push_back(*line);
    }
  }
  return lines;
}

}  // namespace pages
