// The change of forms from one tab to another: the next form slides in while the one before fades out.
#pragma once

#include "pages/page_item.h"

namespace pages {

// True unless the board's settings turn the slide off (Setup's animations byte, offset 439, is set).
bool IsSetupByte439Clear();

// The leaving form is kept until the slide ends or is stopped.
void StartPageSlideIn(PageItemNode& leaving, PageItemNode& arriving);
// Ends a slide that is under way at once, with the arriving form in its place.
void StopPageSlideIn();

}  // namespace pages
