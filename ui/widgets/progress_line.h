// A thin bar that fills with its value: a `Progress`, or a number as a percentage. Without a value it is a plain line.
// The track has the background colour and the bar the fill colour.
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
  void OnValueChanged() override { Rearrange(); }
  void Arrange() override;
  int GetPercent() const;

  CElement& bar_;
};

}  // namespace ui
