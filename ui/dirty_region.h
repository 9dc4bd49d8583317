// The parts of the screen that must be painted again, as a short list of rectangles that do not overlap.
#pragma once

#include <vector>

#include "ui/geometry.h"

namespace ui {

class DirtyRegion {
 public:
  // With more than these, painting everything is cheaper than keeping count.
  static constexpr size_t kMaxRects = 40;

  void Add(Rect area, const Rect& screen);
  bool IsEmpty() const { return rects_.empty(); }
  // Leaves the region empty.
  std::vector<Rect> Take();

 private:
  std::vector<Rect> rects_;
};

}  // namespace ui
