// The message box of the graphical setup: a title, a message and one or two buttons.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "engine/text/text_boxes.h"

namespace pages {

struct MessageBoxTexts {
  MessageBoxTexts(std::u16string title, std::u16string message);
  MessageBoxTexts(Str title, std::u16string message);
  MessageBoxTexts(Str title, Str message);

  std::u16string title;
  std::u16string message;
};

// Waits for the answer: true for "Ok" or "Yes". Any other type than Ok and YesNo has "Ok" and "Cancel".
bool RunMessageBox(const MessageBoxTexts& texts, efi::BoxType type = efi::BoxType::Ok);

// Waits for one of one to three buttons, and returns the place of the one chosen; Esc chooses the last.
size_t RunButtonBox(const MessageBoxTexts& texts, std::span<const Str> buttons);

// These return at once. The box is closed before its action runs.
void ShowConfirmation(const MessageBoxTexts& texts, std::function<void()> onOk, std::function<void()> onCancel = {});
void ShowNotice(const MessageBoxTexts& texts);

// Stands in for the boot console's message box while the graphical setup runs.
Status EFIAPI ShowMessageBoxService(const char16_t* title, const char16_t* message, efi::BoxType type, uint8_t* answer);

}  // namespace pages
