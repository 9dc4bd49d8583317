// Questions whose values change by themselves: clocks, readings, and actions that a driver wants run again and again.
#pragma once

#include "pages/advanced/question.h"
#include "pages/page_item.h"

namespace pages {

// What the row is to do at each tick of the page timer. Empty for a question without a refresh interval.
std::function<void()> MakePeriodicRefresh(PageItemNode& row, const QuestionPtr& question);

}  // namespace pages
