// Offers the running setup to the board's other drivers.
#pragma once

namespace pages {

// Installs the protocol unless it is there, and tells those who wait for it.
void InstallBoardServiceProtocol();

}  // namespace pages
