// The real-time clock as a tile: date and weekday, the time in large figures, and a small button. It reads the clock
// by itself and needs no value.
#pragma once

#include "ui/timer.h"
#include "ui/widgets/widget.h"

namespace ui {

class CClock final : public CWidget {
 public:
  explicit CClock(CElement& parent);

  void Activate() override;
  void UpdateVisualState() override;
  void OnClick(const PointerEvent&) override { Activate(); }
  bool OnKey(KeyAction action) override;

 private:
  void Arrange() override;
  void ShowTime();

  CTextLabel& date_;
  CTextLabel& weekday_;
  CTextLabel& time_;
  CElement& button_;
  CTimer timer_{*this};
};

}  // namespace ui
