// The lights that run along the easy mode's footer rule and over its header's stripes while the page is shown.
#pragma once

#include "pages/page_item.h"

namespace pages::easy_mode {

// Over the header and the bottom bar, so after both.
void AddCornerLights(PageItemNode& root);
void StartCornerLights();
void StopCornerLights();

}  // namespace pages::easy_mode
