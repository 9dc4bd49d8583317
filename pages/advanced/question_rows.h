// Turns a question into a row of page items: its prompt, and the widget that shows and edits its value.
#pragma once

#include "pages/advanced/question.h"
#include "pages/page_item.h"

namespace pages {

// The row's onTick, if it has one, is to be called once a second.
PageItemNode& BuildQuestionGroup(PageItemNode& body, const QuestionPtr& question);

// The row at the top of a sub-page, which names the way to it and leads back.
PageItemNode& AddBackRow(PageItemNode& body, std::u16string path, void (*goBack)());

}  // namespace pages
