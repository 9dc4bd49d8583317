// The message, info and timed boxes that the boot console services offer; see engine::TextBoxes for what each does.
#pragma once

#include "engine/text/text_boxes.h"

namespace forms {

uint8_t ShowMessageBoxFromTemplate(const engine::MessagePopupDescriptor& texts, efi::BoxType type);
Status ShowMessageBoxByTokens(const char16_t* title, const char16_t* message, efi::BoxType type, uint8_t* answer);
Status RunExtendedMessageBox(const engine::ExtendedMessageBox& request, uint8_t* answer, efi::HotKey* pressed);
Status RunInfoBox(efi::InfoBoxAction action, const char16_t* title, const char16_t* message, const char16_t* legend,
                  size_t percent, void** box, efi::HotKey* pressed);
Status ShowTimedTextBox(const char16_t* title, const char16_t* message, size_t seconds, efi::Event* timer);

}  // namespace forms
