// The two screens behind the front page that list the boot devices. Both lead back to it through a confirmation.
#pragma once

namespace pages {

// The options of BootOrder, to be dragged into another order. That is written as soon as it is confirmed.
void ShowBootOrderPopup();

// A button for each boot entry, which boots it.
void ShowBbsMenu();

}  // namespace pages
