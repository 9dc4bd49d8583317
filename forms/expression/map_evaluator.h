// Evaluates the READ and WRITE expressions with which a standard form map ties its questions to a driver's own storage.
// It is lenient where the evaluator of conditions is strict: an operator that cannot be applied just yields nothing.
#pragma once

#include "forms/expression/expression_value.h"

namespace forms {

// The last value that the expression beginning at `first` leaves; of type Undefined when it leaves none.
ExpressionValue EvaluateMapCondition(IfrOp first, const ControlRecord& control);

// Runs the READ, WRITE and default expressions in the control's scope, and gives the question what READ yields.
void RunMapExpressions(const ControlRecord& control);

}  // namespace forms
