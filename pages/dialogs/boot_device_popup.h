// "Boot Menu": the enabled boot entries, one of which is booted at once from within setup.
#pragma once

namespace pages {

// Returns at once, unless there is no boot entry at all and a box says so.
void OpenBootDevicePopup();

}  // namespace pages
