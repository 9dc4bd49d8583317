// The tuning profiles: loads and saves the settings as files on a USB drive. What such a file holds is known only to
// the codec of the driver that asks for the page.
#pragma once

#include "uefi/platform/board_service.h"

namespace pages {

// Returns when the user has left the page. LoadError without a USB drive.
Status LaunchOcProfilePage(efi::ProfileCodec codec);

}  // namespace pages
