// The flash tool: writes a new firmware image that comes from a drive, from the Internet or as a capsule.
#pragma once

#include <string_view>

#include "uefi/bytes.h"

namespace pages {

// In the flash-update and recovery boot modes the tool runs in place of the setup pages.
bool IsFlashBootMode();
// Whether the last boot has asked for the tool to open over them.
bool IsFlashToolRequested();

// Shows the tool and returns; it then runs in the main loop until the user leaves it.
void RunPlimFlashUtility();

// The rest is for the online update, while the tool runs.

// Closes every popup that lies over the tool's page.
void ShowFlashPage();
void SetFlashPageOnline(bool online);

// Checks the image, shows what it is under the line `preface`, and flashes it if the user agrees, which ends in a
// reset. Otherwise the user has been told why not, and the flash page is shown again.
void OfferFirmwareImage(ByteSpan image, std::u16string_view preface);

}  // namespace pages
