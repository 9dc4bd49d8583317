// The page on which the favourites are edited: the board's questions as trees at the left, the favourites at the right.
#pragma once

namespace pages {

void OpenTreeMapPage();
// The hot key, which acts only in the advanced mode.
void OnFavoritesKey();

}  // namespace pages
