// Where a page of the advanced mode stands: whether it has a tab, which page is its parent, and the way to it from
// its tab, which the back row names.
#pragma once

#include <string>
#include <vector>

#include "forms/tables/records.h"

namespace pages {

// A page of the tables that has a form to show, or null.
forms::PageRecord* FindShowablePage(forms::PageIndex index);
bool IsFavoritesPage(forms::PageIndex index);

// The pages that have a tab, in its order.
std::vector<forms::PageRecord*> GetTopLevelPages();
bool IsTopLevelPage(const forms::PageRecord& page);

// While the favourites tab is open, the page that a favourite's link has led to counts as a sub-page of that tab.
struct FavoritesPath {
  bool inFavorites = false;
  forms::PageIndex favoriteLinkTarget = forms::kNoPage;
};
FavoritesPath& GetFavoritesPath();

// The way from a top-level page to this one. Links may form a cycle, which also ends it.
std::vector<const forms::PageRecord*> GetPagePath(const forms::PageRecord& page);
std::u16string BuildPagePathText(const std::vector<const forms::PageRecord*>& path);

}  // namespace pages
