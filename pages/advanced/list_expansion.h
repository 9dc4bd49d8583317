// A form cannot know how many boot options, drives or drivers there are, so it holds one control as the template of
// such a list. This makes a question of it for each entry.
#pragma once

#include <vector>

#include "pages/advanced/question.h"

namespace pages {

bool IsListTemplate(const forms::ControlRecord& control);

std::vector<QuestionPtr> ExpandListControlItems(const forms::ControlRecord& pattern);

}  // namespace pages
