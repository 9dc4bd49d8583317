// The values of questions as expressions see them: read from, and written to, the working copy.
#pragma once

#include "forms/expression/expression_value.h"

namespace forms {

// The first eight bytes as a number; a check box as a boolean. A question that no control has is 0. NotFound when the
// page has no formset.
Result<ExpressionValue> GetQuestionValueById(efi::QuestionId id, PageIndex page);

// Does nothing for a question that no control has.
Status SetQuestionValueById(efi::QuestionId id, PageIndex page, const ExpressionValue& value);

// The value of the control's own question. The checks of a string question get its whole text.
Result<ExpressionValue> GetOwnQuestionValue(const ControlRecord& control);

}  // namespace forms
