#include "forms/expression/condition_state.h"

#include <algorithm>

#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "forms/expression/evaluator.h"
#include "forms/expression/map_evaluator.h"
#include "forms/tables/form_tables.h"
#include "uefi/platform/boot_console.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

using Opcode = efi::IfrOpcode;

struct CheckKind {
  ControlType type;
  ConditionState whenFired;
  Str title;
};

constexpr CheckKind kInconsistentIf{ControlType::InconsistentIf, ConditionState::Inconsistent, Str::InconsistencyError};
constexpr CheckKind kNoSubmitIf{ControlType::NoSubmitIf, ConditionState::SubmitRefused, Str::SubmitError};

// Only the low byte of a number counts.
bool IsTrue(const ControlRecord& control, IfrOp condition) {
  return static_cast<uint8_t>(EvaluateIfrExpression(control, condition).ValueOr({}).number) != 0;
}

ConditionState StateWhenTrue(IfrOp condition) {
  if (condition.Is(Opcode::GrayOutIf)) return ConditionState::GrayedOut;
  if (condition.Is(Opcode::InconsistentIf)) return ConditionState::Inconsistent;
  if (condition.Is(Opcode::NoSubmitIf)) return ConditionState::SubmitRefused;
  return ConditionState::Suppressed;
}

ConditionState StateByAccessLevel(UserAccess access) {
  if (engine::SystemAccessLevel() != engine::AccessLevel::User) return ConditionState::Shown;
  if (access == UserAccess::Hidden) return ConditionState::Suppressed;
  return access == UserAccess::ReadOnly ? ConditionState::GrayedOut : ConditionState::Shown;
}

bool ReportFirstFiredCheck(const PageRecord& page, const CheckKind& kind) {
  const auto fired = std::find_if(page.controls.begin(), page.controls.end(), [&](const ControlRecord* control) {
    return control->type == kind.type && GetControlConditionState(*control) == kind.whenFired;
  });
  if (fired == page.controls.end()) return false;
  auto* console = Locate<efi::BootConsoleServices>();
  if (!console) return false;

  const efi::StringId error = (*fired)->conditions.back().As<efi::IfrCheck>().error;
  console->ShowMessageBox(engine::GetHiiString(kind.title).c_str(),
                          engine::GetHiiString((*fired)->handle, error).c_str(), efi::BoxType::Ok, nullptr);
  return true;
}

}  // namespace

ConditionState GetControlConditionState(const ControlRecord& control) {
  if (control.mapped) RunMapExpressions(control);
  if (control.userAccess != UserAccess::ByCondition) return StateByAccessLevel(control.userAccess);
  return GetConditionStateAt(control, control.conditions);
}

// Being suppressed outweighs everything; otherwise the outermost true condition decides.
ConditionState GetConditionStateAt(const ControlRecord& control, const std::vector<IfrOp>& conditions) {
  ConditionState state = ConditionState::Shown;
  for (IfrOp condition : conditions) {
    if (!IsTrue(control, condition)) continue;
    if (StateWhenTrue(condition) == ConditionState::Suppressed) return ConditionState::Suppressed;
    if (state == ConditionState::Shown) state = StateWhenTrue(condition);
  }
  return state;
}

bool CheckInconsistentIfOnPage(const PageRecord& page) { return ReportFirstFiredCheck(page, kInconsistentIf); }

bool CheckInconsistentIfOnCurrentPage() {
  const PageRecord* page = GetPageRecord(Tables().currentPage);
  return page && page->handle && CheckInconsistentIfOnPage(*page);
}

bool CheckNoSubmitIf() {
  const std::deque<PageRecord>& pages = Tables().pages;
  return std::any_of(pages.begin(), pages.end(),
                     [](const PageRecord& page) { return page.handle && ReportFirstFiredCheck(page, kNoSubmitIf); });
}

}  // namespace forms
