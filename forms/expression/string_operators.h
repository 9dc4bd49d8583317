// The operators of IFR expressions that take or make strings, and the conversions between types.
#pragma once

#include "forms/expression/expression_value.h"

namespace forms {

// Pops the operands and returns the result; nothing for an op that is not one of these.
std::optional<Result<ExpressionValue>> ApplyStringOperator(IfrOp op, OperandStack& stack, efi::HiiHandle handle);

}  // namespace forms
