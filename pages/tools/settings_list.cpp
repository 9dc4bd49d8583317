#include "pages/tools/settings_list.h"

#include "engine/base/contains.h"
#include "engine/base/format.h"
#include "forms/expression/condition_state.h"
#include "forms/tables/form_tables.h"
#include "forms/values/listed_conditions.h"
#include "forms/values/question_values.h"
#include "pages/advanced/question_text.h"
#include "uefi/platform/board_forms.h"
#include "uefi/services.h"

namespace pages {
namespace {

constexpr size_t kLongestLine = 99;

// Passwords, keys, devices and lists: what is on these forms is not a setting to carry to another machine.
// The forms that have no name are not in our board's formset, but another board's may have them.
constexpr efi::FormId kExcludedForms[] = {10005,
                                          efi::FormId(efi::BoardForm::Security),
                                          efi::FormId(efi::BoardForm::DriveSecurity),
                                          efi::FormId(efi::BoardForm::HealthDrivers),
                                          efi::FormId(efi::BoardForm::HealthControllers),
                                          10026,
                                          efi::FormId(efi::BoardForm::BbsOrder),
                                          efi::FormId(efi::BoardForm::DeleteOption),
                                          10074,
                                          10075,
                                          10252,
                                          10268,
                                          10478};

bool IsListed(const forms::PageRecord& page) {
  return page.handle && page.formId != 0 && !page.dynamic && page.formSet.guid == efi::kBoardFormSetGuid &&
         !engine::Contains(kExcludedForms, page.formId);
}

bool IsListed(const forms::ControlRecord& control) {
  if (!HasValueText(control) || forms::GetConditionCompareValue(control) != forms::kNoCompareValue) return false;
  const forms::ConditionState state = forms::GetControlConditionState(control);
  return state == forms::ConditionState::Shown || state == forms::ConditionState::GrayedOut;
}

std::u16string DescribeSetting(const forms::ControlRecord& control) {
  const std::u16string value = FormatQuestionValue(control, forms::GetQuestionBytes(control).ValueOr({}));
  return engine::FormatWideString(u"%s [%s]", GetTrimmedPrompt(control), value).substr(0, kLongestLine);
}

}  // namespace

std::u16string BuildSettingsListText() {
  std::u16string lines;
  for (const forms::PageRecord& page : forms::Tables().pages) {
    if (!IsListed(page)) continue;
    for (const forms::ControlRecord* control : page.controls) {
      if (IsListed(*control)) lines += DescribeSetting(*control) + u"\r\n";
    }
  }
  if (lines.empty()) return lines;
  const efi::Time now = CurrentTime().ValueOr({});
  return engine::FormatWideString(u"\uFEFF[%02d/%02d/%02d %02d:%02d:%02d]\r\n", now.year, now.month, now.day, now.hour,
                                  now.minute, now.second) +
         lines;
}

}  // namespace pages
