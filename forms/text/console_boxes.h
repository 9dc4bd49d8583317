// The text dialogs of this room, in the form in which the engine asks for them.
#pragma once

#include "engine/text/text_boxes.h"
#include "forms/text/input_dialog.h"
#include "forms/text/message_boxes.h"
#include "forms/text/post_menu.h"

namespace forms {

class ConsoleBoxes final : public engine::TextBoxes {
 public:
  uint8_t ShowMessageBoxFromTemplate(const engine::MessagePopupDescriptor& texts, efi::BoxType type) override {
    return forms::ShowMessageBoxFromTemplate(texts, type);
  }
  Status ShowMessageBoxByTokens(const char16_t* title, const char16_t* message, efi::BoxType type,
                                uint8_t* answer) override {
    return forms::ShowMessageBoxByTokens(title, message, type, answer);
  }
  Status RunExtendedMessageBox(const engine::ExtendedMessageBox& request, uint8_t* answer,
                               efi::HotKey* pressed) override {
    return forms::RunExtendedMessageBox(request, answer, pressed);
  }
  Status RunInfoBox(efi::InfoBoxAction action, const char16_t* title, const char16_t* message, const char16_t* legend,
                    size_t percent, void** box, efi::HotKey* pressed) override {
    return forms::RunInfoBox(action, title, message, legend, percent, box, pressed);
  }
  Status ShowTimedTextBox(const char16_t* title, const char16_t* message, size_t seconds, efi::Event* timer) override {
    return forms::ShowTimedTextBox(title, message, seconds, timer);
  }
  Status RunInputDialog(efi::HiiHandle strings, efi::StringId title, efi::InputFieldItem* fields, size_t count,
                        efi::InputValidator validator) override {
    return forms::RunInputDialog(strings, title, fields, count, validator);
  }
  Status RunPostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, efi::PostMenuItem* items,
                     size_t count, uint16_t* selection) override {
    return forms::RunPostMenu(strings, title, help, items, count, selection);
  }
};

}  // namespace forms
