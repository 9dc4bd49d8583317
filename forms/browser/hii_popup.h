// The HII pop-up protocol that the form browser offers beside Form Browser 2: a driver's callback asks the user a
// question with a message of its own package. While the graphical setup runs the box is one of its dialogs; otherwise
// it is a box of the text screen.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "resources/strings/strings.h"
#include "uefi/module_state.h"
#include "uefi/protocols/hii_popup.h"

namespace forms {

// What the form browser needs of the setup pages above it. Reached through Seam<PopupDialogs>.
class PopupDialogs {
 public:
  virtual ~PopupDialogs() = default;

  // Waits for one of the buttons and returns its place; Esc answers with the last one. Nothing where no graphical
  // setup is on screen.
  virtual std::optional<size_t> RunButtonBox(std::u16string_view title, std::u16string_view message,
                                             std::span<const Str> buttons) = 0;
};

// For the driver's entry to install.
efi::HiiPopup& HiiPopupInterface();

}  // namespace forms
