// A picture with a short text on top, such as a number on a tile.
#pragma once

#include "ui/widgets/state_image_view.h"

namespace ui {

class CLabeledImage final : public CStateImageView {
 public:
  explicit CLabeledImage(CElement& parent);

  void UpdateVisualState() override;

 private:
  static constexpr Point kCentered = {-1, -1};

  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void Arrange() override;

  CTextLabel& label_;
  Point labelPosition_ = kCentered;
};

}  // namespace ui
