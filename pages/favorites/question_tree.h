// The questions of a form as rows of a tree, with those of its sub-pages under the links that lead there.
#pragma once

#include "forms/tables/records.h"
#include "pages/page_item.h"

namespace pages {

using QuestionHandler = void (*)(const forms::ControlRecord& question);

void AddTreeMapQuestionRows(PageItemNode& list, const forms::PageRecord& page, QuestionHandler onChosen);

}  // namespace pages
