/*
 * Keeps the tab strip in step with the top-level pages and marks one tab as current. The shared
 * TopPageTabs ties each button to its page by position: the click handler, currentTab and the list
 * all use the same index, so they are reset together.
 */
#include "pages/advanced/page_tabs.h"

#include <algorithm>

#include "forms/tables/form_tables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/advanced/page_path.h"
#include "pages/advanced/question.h"
#include "pages/board_pages.h"
#include "pages/run_state.h"
#include "pages/theme/advanced_styles.h"

namespace pages {

using forms::PageIndex;
using forms::PageRecord;

TopPageTabs& GetTopPageTabs() { return RunState<TopPageTabs>(); }

void BuildTopPageTabs(void (*onClick)(size_t tab)) {
  TopPageTabs& state = GetTopPageTabs();
  const PageRecord* root = FindPageRecordById(efi::BoardForm::Root);
  // Has to be set before the pages are collected, since IsTopLevelPage compares each parent with
  // it.
  forms::Tables().defaultParentPage = root ? root->index : forms::kRootPage;

  const std::vector<PageRecord*> pages = GetTopLevelPages();
  const auto isFor = [](const Tab& tab, const PageRecord* page) { return tab.page == page->index; };
  // The same pages in the same order keep their buttons, the current tab and the sub-pages that
  // the tabs remember.
  if (std::equal(state.tabs.begin(), state.tabs.end(), pages.begin(), pages.end(), isFor)) return;

  GetTabStrip().RemoveChildren();
  state.tabs.clear();
  state.currentTab.reset();
  for (const PageRecord* page : pages) {
    PageItemNode& button = GetTabStrip().AppendChild(WidgetKind::Button, style::kTab);
    button.ShowText([page] { return GetFormText(page->handle, page->title); });
    // The size before the push is the position that this tab is about to get.
    button.OnClick([onClick, index = state.tabs.size()] { onClick(index); });
    state.tabs.push_back({page->index, page->index, &button});
  }
  GetTabStrip().Refresh();
}

void SelectTab(PageIndex topLevelPage, PageIndex shownPage) {
  TopPageTabs& state = GetTopPageTabs();
  for (size_t index = 0; index < state.tabs.size(); ++index) {
    Tab& tab = state.tabs[index];
    if (tab.page != topLevelPage) continue;
    // Stored even if the tab is current already, since a link may have changed only the sub-page.
    tab.shownPage = shownPage;
    if (state.currentTab != index) {
      if (state.currentTab) state.tabs[*state.currentTab].button->Restyle(style::kTab);
      tab.button->Restyle(style::kCurrentTab);
      state.currentTab = index;
    }
    // Left and Right go on from the tab that had the focus last.
    if (ui::CElement* strip = GetTabStrip().GetElement()) strip->SetLink(tab.button->GetElement());
  }
}

}  // namespace pages
