// The boxes, menus and dialogs of the text console, as the boot flow and the boot console services reach them. The
// arguments are those of the services, and are checked behind this interface.
#pragma once

#include "resources/strings/strings.h"
#include "uefi/module_state.h"
#include "uefi/platform/boot_console_types.h"

namespace engine {

// The title and the message of one of our own boxes.
struct MessagePopupDescriptor {
  Str title;
  Str message;
};

struct ExtendedMessageBox {
  const char16_t* title = nullptr;
  const char16_t* message = nullptr;
  const char16_t* legend = nullptr;
  uint32_t flags = 0;
  efi::BoxType type = efi::BoxType::NoButtons;
  const efi::StringId* buttons = nullptr;  // Of our own strings.
  size_t buttonCount = 0;
  const efi::HotKey* hotKeys = nullptr;
  size_t hotKeyCount = 0;
};

class TextBoxes {
 public:
  virtual ~TextBoxes() = default;

  // Returns the chosen button.
  virtual uint8_t ShowMessageBoxFromTemplate(const MessagePopupDescriptor& texts, efi::BoxType type) = 0;
  virtual Status ShowMessageBoxByTokens(const char16_t* title, const char16_t* message, efi::BoxType type,
                                        uint8_t* answer) = 0;

  // A hot key ends the box too; it is then stored in the place of an answer.
  virtual Status RunExtendedMessageBox(const ExtendedMessageBox& request, uint8_t* answer, efi::HotKey* pressed) = 0;

  // A box with a progress bar that stays up between calls. An update reports a key that was pressed meanwhile.
  virtual Status RunInfoBox(efi::InfoBoxAction action, const char16_t* title, const char16_t* message,
                            const char16_t* legend, size_t percent, void** box, efi::HotKey* pressed) = 0;

  // Returns at once. With 0 seconds the box stays until the next one takes its place. The timer closes itself.
  virtual Status ShowTimedTextBox(const char16_t* title, const char16_t* message, size_t seconds,
                                  efi::Event* timer) = 0;

  virtual Status RunInputDialog(efi::HiiHandle strings, efi::StringId title, efi::InputFieldItem* fields, size_t count,
                                efi::InputValidator validator) = 0;

  // Without a handle the strings are our own. Aborted when the user leaves without choosing.
  virtual Status RunPostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, efi::PostMenuItem* items,
                             size_t count, uint16_t* selection) = 0;
};

inline TextBoxes& Boxes() { return *Seam<TextBoxes>::Get(); }

// Asks a yes/no question.
inline bool Confirm(const MessagePopupDescriptor& question) {
  return Boxes().ShowMessageBoxFromTemplate(question, efi::BoxType::YesNo) == efi::kFirstButton;
}

}  // namespace engine
