// The popup behind the clock, in which the date and the time are set.
#pragma once

namespace pages {

// Returns at once. The fields follow the real-time clock until one of them is edited.
void OpenDateTimePopup();

}  // namespace pages
