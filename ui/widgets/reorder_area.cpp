#include "ui/widgets/reorder_area.h"

#include <algorithm>

#include "ui/focus_manager.h"
#include "ui/widgets/focus_search.h"

namespace ui {

class CReorderArea::Layout final : public CLayout {
 public:
  explicit Layout(CReorderArea& area) : area_(area) {}

  using CLayout::Items;

  void Apply(CElement&) override { area_.PlaceItems(); }

  void ChildAdded(CElement&, CElement& child) override {
    child.SetAcceptsPointer(true);
    child.SetLayoutExcluded(true);
    if (area_.hooks_.onAdded) area_.hooks_.onAdded(child, Items().size() - 1);
  }

 private:
  CReorderArea& area_;
};

CReorderArea::CReorderArea(CElement& parent, Hooks hooks)
    : CControl(parent),
      hooks_(std::move(hooks)),
      layout_(GetElement().SetLayout<Layout>(*this)),
      drag_([this](Point wanted) { DragTo(wanted); }) {}

void CReorderArea::Configure(const ReorderSettings& settings) {
  settings_ = settings;
  GetElement().Relayout();
}

void CReorderArea::PlaceItems() {
  const auto& [arrangement, margin, spacing] = settings_;
  Point next = margin;
  Point end = margin;
  for (CElement* item : GetItems()) {
    if (!item->IsVisible()) continue;
    const bool rowIsFull = next.x > margin.x && next.x + item->GetWidth() + spacing.x > GetElement().GetWidth();
    if (arrangement == Arrangement::Tiles && rowIsFull) next = {margin.x, end.y + spacing.y};

    // A list leaves it to its items where they stand across it.
    const Point place = {arrangement == Arrangement::Column ? item->GetX() : next.x,
                         arrangement == Arrangement::Row ? item->GetY() : next.y};
    if (item == drag_.GetTarget()) {
      home_ = place;
    } else {
      item->SetPosition(place);
    }
    const Rect area = Rect::At(place, item->GetSize());
    end = {std::max(end.x, area.right), std::max(end.y, area.bottom)};
    next = arrangement == Arrangement::Column ? Point{next.x, area.bottom + spacing.y}
                                              : Point{area.right + spacing.x, next.y};
  }
  if (hooks_.onLaidOut) hooks_.onLaidOut({end.x + margin.x, end.y + margin.y});
}

void CReorderArea::OnPointerDown(const PointerEvent& event) {
  CElement* item = FindChildHolding(GetElement(), event.target);
  if (!item) return CControl::OnPointerDown(event);
  home_ = item->GetPosition();
  item->BringToFront();
  drag_.Begin(*item);
}

void CReorderArea::DragTo(Point wanted) {
  CElement& item = *drag_.GetTarget();
  const Point margin = settings_.margin;
  const Size room = GetElement().GetSize();
  const Point inside = {std::max(margin.x, std::min(wanted.x, room.width - margin.x - item.GetWidth())),
                        std::max(margin.y, std::min(wanted.y, room.height - margin.y - item.GetHeight()))};
  item.SetPosition({settings_.arrangement == Arrangement::Column ? home_.x : inside.x,
                    settings_.arrangement == Arrangement::Row ? home_.y : inside.y});

  const bool forward = settings_.arrangement == Arrangement::Column ? item.GetY() > home_.y : item.GetX() > home_.x;
  while (PassNeighbor(item, forward)) GetElement().Relayout();
  if (hooks_.onDragged) hooks_.onDragged(item);
}

bool CReorderArea::PassNeighbor(CElement& item, bool forward) {
  std::vector<CElement*>& items = layout_.Items();
  const size_t index = std::find(items.begin(), items.end(), &item) - items.begin();
  // Stepping back from the first item wraps to a huge index, which ends the search as well.
  size_t other = index;
  do {
    other += forward ? 1 : -1;
  } while (other < items.size() && !items[other]->IsVisible());
  if (index >= items.size() || other >= items.size()) return false;
  if (settings_.arrangement == Arrangement::Tiles && items[other]->GetY() != home_.y) return false;

  const bool vertical = settings_.arrangement == Arrangement::Column;
  const auto start = [&](const CElement& element) { return vertical ? element.GetY() : element.GetX(); };
  const auto length = [&](const CElement& element) { return vertical ? element.GetHeight() : element.GetWidth(); };
  const int middle = start(*items[other]) + length(*items[other]) / 2;
  if (forward ? start(item) + length(item) < middle : start(item) >= middle) return false;
  std::swap(items[index], items[other]);
  return true;
}

void CReorderArea::OnPointerUp(const PointerEvent& event) {
  if (!drag_.End()) return CControl::OnPointerUp(event);
  layout_.RelinkChildren(GetElement());
  GetFocusManager().ReorderFocusables(GetItems());
  // A copy, since whoever hears of the new order may take the container down.
  if (const auto onDropped = hooks_.onDropped) onDropped();
}

}  // namespace ui
