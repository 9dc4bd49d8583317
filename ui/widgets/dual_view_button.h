// A picture to click that is either off or on, by default a small tick box. Its owner keeps the state, and answers an
// activation with SetOn or with a number as the value.
//
// The normal and focused pictures are those of "off" and "off, lit"; the hover and hover-focused ones those of "on" and
// "on, lit". "Off, lit" is also laid over "on" to show the focus.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CDualViewButton final : public CWidget {
 public:
  explicit CDualViewButton(CElement& parent);

  bool IsOn() const { return on_; }
  void SetOn(bool on);

  CElement& GetInnerContainer() override { return base_; }
  void Activate() override;
  void UpdateVisualState() override;
  void OnClick(const PointerEvent&) override { Activate(); }
  bool OnKey(KeyAction action) override;

 private:
  void OnValueChanged() override;
  void Arrange() override;

  CElement& base_;
  CElement& overlay_;
  bool on_ = false;
};

}  // namespace ui
