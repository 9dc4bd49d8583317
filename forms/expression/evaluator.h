// Evaluates the postfix expressions of conditions, rules and computed defaults.
#pragma once

#include "forms/expression/expression_value.h"
#include "forms/ifr/question_scope.h"
#include "forms/tables/records.h"
#include "uefi/status.h"

namespace forms {

// The value of the expression that follows `start`, a condition, VALUE or RULE op. `control` supplies the strings, the
// page on which questions are looked up, and THIS.
Result<ExpressionValue> EvaluateIfrExpression(const ControlRecord& control, IfrOp start);

// The control's computed default for the default id, as the bytes to store: that of its DEFAULT for the id, or of its
// standard DEFAULT where it has none for the id. Nothing when that DEFAULT holds a constant, or there is none; empty
// when the expression fails.
std::optional<Bytes> EvaluateDefaultValueExpression(const ControlRecord& control,
                                                    uint16_t defaultId = kStandardDefaultId);

}  // namespace forms
