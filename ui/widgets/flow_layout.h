// The layout of grids: each child goes to the first free place, found by hopping over the children already there and
// going on below at the edge. Children that are excluded from layouts stay where they are and are flowed around.
#pragma once

#include <functional>

#include "ui/geometry.h"
#include "ui/layout.h"

namespace ui {

struct FlowSettings {
  Point margin;
  Point spacing;
  // The last child goes into the bottom right corner and the others to its left, in place of a flow from the top left.
  bool packRight = false;
};

class CFlowLayout final : public CLayout {
 public:
  // `onLaidOut` is told the height that the children take, with a margin above and below. The first hidden child and
  // all that follow it do not count.
  explicit CFlowLayout(std::function<void(int contentHeight)> onLaidOut = nullptr) : onLaidOut_(std::move(onLaidOut)) {}

  void Configure(const FlowSettings& settings) { settings_ = settings; }

  void Apply(CElement& element) override;

 private:
  void PlaceChildren(CElement& element) const;
  int MeasureContentHeight(const CElement& element) const;

  FlowSettings settings_;
  std::function<void(int contentHeight)> onLaidOut_;
};

}  // namespace ui
