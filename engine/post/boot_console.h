// The boot console services: the engine's face towards the boot manager and other drivers.
#pragma once

#include "uefi/platform/boot_console.h"

namespace engine {

// The interface that is installed. A box shown through it is graphical while the setup runs, and text otherwise.
efi::BootConsoleServices& BootConsole();

// The platform's override, freshly given the engine's data; null when there is none or it does not start.
efi::BootConsoleOverride* ConnectBootConsoleOverride();

// While it lives, the boxes and menus that other drivers ask for go to these, and the progress box does nothing.
class [[nodiscard]] BootConsoleRedirection {
 public:
  BootConsoleRedirection(efi::MessageBoxService messageBox, efi::PostMenuService menu, efi::InfoBoxService infoBox);
  BootConsoleRedirection(const BootConsoleRedirection&) = delete;
  ~BootConsoleRedirection();
};

}  // namespace engine
