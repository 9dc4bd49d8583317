// The small white box in which hints appear above everything else. It starts hidden.
#pragma once

#include <string_view>

#include "ui/control.h"
#include "ui/text_label.h"

namespace ui {

class CLabelBox final : public CControl {
 public:
  explicit CLabelBox(CElement& parent);

  // Wraps the text at the box's width and gives the box the height it needs.
  void SetText(std::u16string_view text);
  const std::u16string& GetText() const { return label_.GetText(); }

  // Places the box, sets its width and text, and makes it visible.
  void Show(Point position, int width, std::u16string_view text);
  void Hide() { GetElement().SetVisible(false); }

  void OnWidthChanged() override;

 private:
  CTextLabel& label_;
};

}  // namespace ui
