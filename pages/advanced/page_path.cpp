/*
 * Places a page among the others: which pages get a tab, what a page's parent is, and the chain of
 * pages down to it. The chain is found by asking for the parent again and again, and the shared
 * FavoritesPath can change the answer for one page while the favourites tab is open. Whether a
 * page is top-level depends on the tables' defaultParentPage, so that has to be set before tabs or
 * paths are asked for.
 */
#include "pages/advanced/page_path.h"

#include <algorithm>

#include "forms/tables/form_tables.h"
#include "pages/advanced/question.h"
#include "pages/board_pages.h"
#include "pages/run_state.h"

namespace pages {
namespace {

using forms::PageIndex;
using forms::PageRecord;

const PageRecord* FindParentPage(const PageRecord& page) {
  const FavoritesPath& favorites = GetFavoritesPath();
  // Comes before the top-level test, so even a page with a tab of its own gets the favourites page
  // as its parent here.
  if (favorites.inFavorites && page.index == favorites.favoriteLinkTarget)
    return FindPageRecordById(efi::BoardForm::Favorites);
  return IsTopLevelPage(page) ? nullptr : FindShowablePage(page.parent);
}

}  // namespace

PageRecord* FindShowablePage(PageIndex index) {
  PageRecord* page = forms::GetPageRecord(index);
  return page && page->handle ? page : nullptr;
}

bool IsFavoritesPage(PageIndex index) {
  const PageRecord* favorites = FindPageRecordById(efi::BoardForm::Favorites);
  return favorites && favorites->index == index;
}

bool IsTopLevelPage(const PageRecord& page) {
  return page.parent == forms::kRootPage || page.parent == forms::Tables().defaultParentPage;
}

std::vector<PageRecord*> GetTopLevelPages() {
  // The board's forms list the other drivers' formsets themselves. Without the board's, each gets a tab.
  const PageRecord* root = FindPageRecordById(efi::BoardForm::Root);
  std::vector<PageRecord*> pages;
  for (PageRecord& page : forms::Tables().pages) {
    if (!page.handle || &page == root || page.index == forms::kRootPage || !IsTopLevelPage(page)) continue;
    // With a root page, dynamic pages get no tab. Without one they do, even if unlisted; a static
    // page needs to be listed in both cases.
    if (page.dynamic ? !root : !page.unlisted) pages.push_back(&page);
  }
  return pages;
}

FavoritesPath& GetFavoritesPath() { return RunState<FavoritesPath>(); }

std::vector<const PageRecord*> GetPagePath(const PageRecord& page) {
  std::vector<const PageRecord*> path{&page};
  while (const PageRecord* parent = FindParentPage(*path.front())) {
    // If A and B are each other's parent, the path from A grows to B, A and ends there, as A is
    // already in it.
    if (std::find(path.begin(), path.end(), parent) != path.end()) break;
    path.insert(path.begin(), parent);
  }
  return path;
}

std::u16string BuildPagePathText(const std::vector<const PageRecord*>& path) {
  std::u16string text;
  for (const PageRecord* page : path) text += (text.empty() ? u"" : u"\\") + GetFormText(page->handle, page->title);
  return text;
}

}  // namespace pages
