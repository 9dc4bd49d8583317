#include "ui/dirty_region.h"

#include <utility>

namespace ui {

void DirtyRegion::Add(Rect area, const Rect& screen) {
  area = area.Intersection(screen);
  if (area.IsEmpty()) return;
  // A merged rectangle can reach others that neither of its parts did, so the search starts over after each merge.
  for (size_t index = 0; index < rects_.size();) {
    if (rects_[index].Contains(area)) return;
    if (!rects_[index].Overlaps(area)) {
      ++index;
      continue;
    }
    area = area.Union(rects_[index]);
    rects_.erase(rects_.begin() + index);
    index = 0;
  }
  if (rects_.size() < kMaxRects) {
    rects_.push_back(area);
  } else {
    rects_ = {screen};
  }
}

std::vector<Rect> DirtyRegion::Take() { return std::exchange(rects_, {}); }

}  // namespace ui
