// What is on the screen: one page that fills it, and the popups that lie over the page. Only the top one takes input,
// and each gets back the focus that it had when it is uncovered.
#pragma once

#include "pages/page_item.h"

namespace pages {

// Makes the tree the current page and closes all popups. The focus goes to the given node, else to where it was when
// the page was last on screen, else to the first widget that takes it.
void ShowPageTree(PageItemNode& root, PageItemNode* focus = nullptr);

// Lays the tree over whatever is shown, without waiting. It is held until it is closed.
void ShowPopup(PageItemNode& root, PageItemNode* focus = nullptr);
// Returns when the popup has been closed. Meanwhile F12 is the only hot key.
void RunModalPopup(PageItemNode& root, PageItemNode* focus = nullptr);

// Closes the popup that the node belongs to, with those above it, and refreshes what is uncovered.
void ClosePopup(PageItemNode& node);
void CloseTopPopup();
void ReturnToCurrentPage();

// Null before the first page is shown.
PageItemNode* CurrentPage();
PageItemNode* TopScreen();
bool IsOpen(const PageItemNode& root);
bool IsModalPopupRunning();

// Brings the top screen up to date with everything that it shows.
void RefreshTopScreen();
// Brings up to date the first state image that the current page's first children lead to, if they lead to one.
void RefreshFirstStateImage();
// After nodes of the top screen were added or removed.
void RebuildFocusList();
// Gives the focus to the node, or to the first widget under it that takes it, and scrolls that into view.
bool FocusItem(PageItemNode& node);
bool HasFocusWithin(const PageItemNode& node);

// Shows what has changed without waiting for the event loop and without taking input: for the length of a long job.
void PaintNow();

}  // namespace pages
