// What happens when the user commits a value, or chooses a link, an action or a password.
#pragma once

#include "pages/advanced/question.h"

namespace pages {

// Writes the working copy and asks the question's driver. The page then shows what has come of it.
void CommitQuestionValue(const Question& question, const ui::WidgetValue& value);

void ActivateQuestion(Question& question);

}  // namespace pages
