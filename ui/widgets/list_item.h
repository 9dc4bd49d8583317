// A line of text that can be chosen: a row of a list box, or an entry that a page places by itself.
#pragma once

#include "ui/widgets/static_text.h"

namespace ui {

class CListItem final : public CStaticText {
 public:
  // As wide as its parent and as high as its text.
  explicit CListItem(CElement& parent);

  // A list box keeps the focus itself and only lends its look to one row.
  void ShowAsFocused(bool on) { SetFocused(on); }

  void Activate() override;
  void OnClick(const PointerEvent&) override { Activate(); }
  bool OnKey(KeyAction action) override;
};

}  // namespace ui
