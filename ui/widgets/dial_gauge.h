// A value from 0 to 900 on a round dial: ticks and numbers along an arc, a needle, and the value as text. Angles are in
// degrees, clockwise from three o'clock. The pictures of the needles point upwards.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CDialGauge final : public CWidget {
 public:
  explicit CDialGauge(CElement& parent);

  // How far the needles are turned.
  int GetNeedleAngle() const { return needle_.GetRotation(); }

  CElement& GetInnerContainer() override { return GetElement(); }
  void UpdateVisualState() override;
  void Draw(Canvas& canvas) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override { Rearrange(); }
  void OnAttributesApplied() override { GetElement().Redraw(); }
  void Arrange() override;
  void DrawMajorTick(Canvas& canvas, Point top, int degrees) const;

  CElement& needle_;
  CElement& secondNeedle_;
  CTextLabel& label_;
  int startAngle_ = 0;
  int endAngle_ = 0;
  // Taken when the dial is made; no attribute changes them.
  const DialColors colors_ = GetWidgetColors().dial;
};

}  // namespace ui
