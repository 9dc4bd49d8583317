// The hardware monitor beside the advanced mode's pages: the processor's, the memory's and the supplies' readings,
// refreshed one at a time.
#pragma once

#include "pages/page_item.h"

namespace pages {

void BuildHardwareMonitorPanel(PageItemNode& panel);
// Reads the next reading of the panel into its row.
void RefreshMonitorPanel();

}  // namespace pages
