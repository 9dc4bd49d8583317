// Decides from a control's conditions whether it is shown, grayed out or hidden, and runs the checks with which a form
// refuses its own values.
#pragma once

#include "forms/tables/records.h"

namespace forms {

enum class ConditionState : uint8_t {
  Shown = 0,
  Suppressed = 1,
  GrayedOut = 3,
  Inconsistent = 4,
  SubmitRefused = 5,
};

// Runs the control's READ and WRITE expressions first, if it has any. A condition that cannot be evaluated is false.
ConditionState GetControlConditionState(const ControlRecord& control);

// The state that `conditions`, outermost first, give to an op inside the control's scope, such as an option.
ConditionState GetConditionStateAt(const ControlRecord& control, const std::vector<IfrOp>& conditions);

// Each shows the message of the first check that fires, and returns whether there was one.
bool CheckInconsistentIfOnPage(const PageRecord& page);
// The same for the driver's form on screen, if there is one.
bool CheckInconsistentIfOnCurrentPage();
bool CheckNoSubmitIf();

}  // namespace forms
