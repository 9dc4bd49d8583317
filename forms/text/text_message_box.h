// A message on the text console, with a row of buttons or a progress bar below it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "forms/text/text_keys.h"
#include "forms/text/text_popup_frame.h"

namespace forms {

// The two halves of a box type. A button kind that no box has gives an Ok box.
efi::BoxType ButtonKindOf(efi::BoxType type);
engine::TextAlignment AlignmentOf(efi::BoxType type);

class TextMessageBox {
 public:
  struct Content {
    std::u16string title;
    std::u16string message;
    efi::BoxType type = efi::BoxType::NoButtons;
    efi::BoxColor color = efi::BoxColor::Normal;
    std::u16string legend = {};  // Shown in the bottom border of a box without buttons.
    std::vector<std::u16string> customButtons = {};
  };

  // The box is on the screen for as long as it lives.
  explicit TextMessageBox(Content content);
  ~TextMessageBox();

  // Without a message the old one stays.
  void SetProgress(size_t percent, std::optional<std::u16string> message);

  // Returns the answer once the key gives one.
  std::optional<uint8_t> HandleKey(const TextKey& key);

 private:
  bool HasFooter() const { return kind_ != efi::BoxType::NoButtons; }
  int FooterWidth() const;
  int ButtonColumn(int index, int labelWidth) const;

  void Layout();
  void Draw() const;
  void DrawButtons(int row) const;
  void DrawProgress(int row) const;

  TextPopupFrame frame_;
  efi::BoxType kind_;
  engine::TextAlignment alignment_;
  bool answersEnter_;
  std::u16string message_;
  std::vector<std::u16string> lines_;
  std::vector<std::u16string> buttons_;
  uint8_t selected_ = 0;
  int percent_ = 0;
};

}  // namespace forms
