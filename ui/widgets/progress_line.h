// A thin bar that fills with its value: a `Progress`, or a number as a percentage. Until a value comes the bar is a
// short stub, and a change of width stretches it over the whole track until the next value, so that it also serves
// as a plain line. The track has the background colour and the bar the fill colour.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CProgressLine final : public CWidget {
 public:
  explicit CProgressLine(CElement& parent);

  const CElement& GetBar() const { return bar_; }

  CElement& GetInnerContainer() override { return GetElement(); }
  void UpdateVisualState() override;

 private:
  enum class Extent : uint8_t { Stub, Percent, Whole };

  void OnValueChanged() override;
  void OnWidthChanged() override;
  void Arrange() override;
  int GetPercent() const;

  CElement& bar_;
  Extent extent_ = Extent::Stub;
  // Of the last value: a call without one leaves the bar as it is.
  int percent_ = 0;
};

}  // namespace ui
