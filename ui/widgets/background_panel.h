// A rule: a line through the middle of the widget, in its text colour.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

// Fills its element with the foreground colour.
class CFillPainter final : public CControl {
 public:
  using CControl::CControl;

  void Draw(Canvas& canvas) override;
};

class CBackgroundPanel final : public CWidget {
 public:
  explicit CBackgroundPanel(CElement& parent);

  CElement& GetInnerContainer() override { return line_; }

 private:
  void Arrange() override;

  CElement& line_;
};

}  // namespace ui
