#include "ui/widgets/flow_layout.h"

#include <algorithm>
#include <vector>

#include "ui/element.h"

namespace ui {
namespace {

constexpr int kPackedEdgeGap = 10;
constexpr int kPackedSpacing = 15;

Rect AreaOf(const CElement& child) { return Rect::At(child.GetPosition(), child.GetSize()); }

// Hands out the places of one pass.
class Flow {
 public:
  Flow(const FlowSettings& settings, Size area) : settings_(settings), area_(area) {}

  void Occupy(const Rect& rect) {
    if (!rect.IsEmpty()) taken_.push_back(rect);
  }

  Point Place(Size size) {
    Search& search = SearchFor(size);
    while (const Rect* obstacle = FindObstacle(search)) search.position = HopOver(*obstacle, search);
    Occupy(Rect::At(search.position, size));
    return search.position;
  }

 private:
  // A child meets the same obstacles as the last one of its size did, so it takes up that search where it ended. This
  // keeps the cost of a pass in proportion to the number of children.
  struct Search {
    Size size;
    Point position;
    size_t passed = 0;  // so many of the taken places lie wholly above the position, which only moves down
  };

  Search& SearchFor(Size size) {
    for (Search& search : searches_) {
      if (search.size == size) return search;
    }
    const Point corner = {area_.width - size.width - kPackedEdgeGap, area_.height - size.height};
    return searches_.emplace_back(Search{size, settings_.packRight ? corner : settings_.margin});
  }

  const Rect* FindObstacle(Search& search) const {
    while (search.passed < taken_.size() && taken_[search.passed].bottom <= search.position.y) ++search.passed;
    const Rect wanted = Rect::At(search.position, search.size);
    for (size_t i = search.passed; i < taken_.size(); ++i) {
      if (taken_[i].Overlaps(wanted)) return &taken_[i];
    }
    return nullptr;
  }

  Point HopOver(const Rect& obstacle, const Search& search) const {
    // A negative spacing would land on the same obstacle for ever.
    const Point spacing = {std::max(settings_.spacing.x, 0), std::max(settings_.spacing.y, 0)};
    const int x = settings_.packRight ? obstacle.left - search.size.width - kPackedSpacing : obstacle.right + spacing.x;
    const bool fits = settings_.packRight ? x >= 0 : x + search.size.width <= area_.width;
    return fits ? Point{x, search.position.y} : Point{settings_.margin.x, obstacle.bottom + spacing.y};
  }

  const FlowSettings& settings_;
  Size area_;
  std::vector<Rect> taken_;
  std::vector<Search> searches_;
};

}  // namespace

void CFlowLayout::Apply(CElement& element) {
  const int height = element.GetHeight();
  PlaceChildren(element);
  if (onLaidOut_) onLaidOut_(MeasureContentHeight(element));
  // Packing starts from the bottom edge, which has moved if the element has taken the height of its children.
  if (settings_.packRight && element.GetHeight() != height) PlaceChildren(element);
}

void CFlowLayout::PlaceChildren(CElement& element) const {
  std::vector<CElement*> children;
  for (CElement& child : element.Children()) children.push_back(&child);
  if (settings_.packRight) std::reverse(children.begin(), children.end());

  Flow flow(settings_, element.GetSize());
  for (const CElement* child : children) {
    if (child->IsLayoutExcluded()) flow.Occupy(AreaOf(*child));
  }
  for (CElement* child : children) {
    if (!child->IsLayoutExcluded()) child->SetPosition(flow.Place(child->GetSize()));
  }
}

int CFlowLayout::MeasureContentHeight(const CElement& element) const {
  const CElement* child = element.GetFirstChild();
  int top = child ? child->GetY() : 0;
  int bottom = top;
  for (; child && child->IsVisible(); child = child->GetNextSibling()) {
    top = std::min(top, child->GetY());
    bottom = std::max(bottom, AreaOf(*child).bottom);
  }
  return bottom == top ? 0 : bottom - top + 2 * settings_.margin.y;
}

}  // namespace ui
