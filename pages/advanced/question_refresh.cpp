#include "pages/advanced/question_refresh.h"

#include "forms/tables/form_tables.h"
#include "forms/tables/op_accessors.h"
#include "forms/values/question_callbacks.h"
#include "forms/values/question_values.h"
#include "uefi/platform/board_forms.h"
#include "ui/application.h"

namespace pages {
namespace {

using forms::ControlRecord;
using forms::ControlType;

constexpr unsigned kIntervalUnitsPerClockTick = 5;
constexpr unsigned kIntervalUnitsPerTick = 10;
constexpr unsigned kReadingTicks = 3;

bool IsOnMonitorPage(const ControlRecord& control) {
  const forms::PageRecord* page = forms::GetPageRecord(control.page);
  return page && page->formId == static_cast<efi::FormId>(efi::BoardForm::Monitor);
}

// The monitor page shows each reading as the first option of a one-of, which the driver rewrites when it is called.
bool IsMonitorReading(const ControlRecord& control) {
  return control.refreshInterval == 0 && control.type == ControlType::OneOf && control.callback &&
         IsOnMonitorPage(control);
}

// The monitor's choices and readings wait while the pointer moves, so that reading them does not slow it.
bool WaitsForThePointer(const ControlRecord& control) {
  const bool choice = control.type == ControlType::OneOf || control.type == ControlType::Checkbox ||
                      control.type == ControlType::String;
  return choice && IsOnMonitorPage(control) && ui::GetApplication().IsPointerActive();
}

// Zero for never.
unsigned GetRefreshTicks(const ControlRecord& control) {
  if (IsMonitorReading(control)) return kReadingTicks;
  if (control.refreshInterval == 0 || control.type == ControlType::Action) return control.refreshInterval;
  const bool isClock = control.type == ControlType::Date || control.type == ControlType::Time;
  return std::max(1u, control.refreshInterval / (isClock ? kIntervalUnitsPerClockTick : kIntervalUnitsPerTick));
}

void RefreshQuestion(PageItemNode& row, const ControlRecord& control) {
  if (WaitsForThePointer(control)) return;
  PageItemNode* changed = &row;
  if (control.type == ControlType::Action) {
    if (forms::GetEnclosingSuppressIfValue(control) != forms::kTimedActionMarker) return;
    if (control.callback && Failed(forms::SendActionQuestionCallback(control))) return;
    // A timed action is there to rewrite the texts of other rows.
    changed = row.GetParent();
  } else if (IsMonitorReading(control)) {
    forms::SaveControlValueBeforeChange(nullptr);
    forms::InvokeQuestionCallback(control, forms::CallbackReason::Change);
  } else if (control.type != ControlType::Date && control.type != ControlType::Time) {
    if (Failed(forms::RefreshControlValueFromStorage(control))) return;
  }
  if (control.callback) ForgetFormTexts();
  if (changed && row.GetParent()) changed->Refresh();
}

}  // namespace

std::function<void()> MakePeriodicRefresh(PageItemNode& row, const QuestionPtr& question) {
  const unsigned period = GetRefreshTicks(question->control);
  if (period == 0) return {};
  return [&row, question, period, ticks = std::make_shared<unsigned>(0)] {
    if (++*ticks % period == 0) RefreshQuestion(row, question->control);
  };
}

}  // namespace pages
