// Evaluates the postfix expressions of conditions, rules and computed defaults.
#pragma once

#include "forms/expression/expression_value.h"
#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

// The value of the expression that follows `start`, a condition, VALUE or RULE op. `control` supplies the strings, the
// page on which questions are looked up, and THIS.
Result<ExpressionValue> EvaluateIfrExpression(const ControlRecord& control, IfrOp start);

// The control's computed default, as the bytes to store; empty when it has none or the expression fails.
Bytes EvaluateDefaultValueExpression(const ControlRecord& control);

}  // namespace forms
