// The tabs of the advanced mode: one for each top-level page, which remembers the sub-page that was open when the
// tab was left.
#pragma once

#include <optional>
#include <vector>

#include "forms/tables/records.h"
#include "pages/page_item.h"

namespace pages {

struct Tab {
  forms::PageIndex page;
  forms::PageIndex shownPage;  // The page itself, or the sub-page that was open when the tab was left.
  PageItemNode* button;
};

struct TopPageTabs {
  std::vector<Tab> tabs;
  std::optional<size_t> currentTab;
};
TopPageTabs& GetTopPageTabs();

// Builds the tabs again when the top-level pages have changed. A click on a tab calls `onClick` with its position.
void BuildTopPageTabs(void (*onClick)(size_t tab));

// Marks the tab of that top-level page as the current one, showing that page.
void SelectTab(forms::PageIndex topLevelPage, forms::PageIndex shownPage);

}  // namespace pages
