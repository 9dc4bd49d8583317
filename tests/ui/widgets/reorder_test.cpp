/*
 * Drags items in lists and tiles and checks the order reported, the positions after the drop and
 * the path of the focus, which has to follow the new order. The items vector keeps the order of
 * creation, so an index names the same button wherever it has been dragged. A last test moves the
 * pointer around a sliding panel to open and close it.
 */
#include <numeric>

#include <gmock/gmock.h>

#include "tests/ui/widgets/widget_fixture.h"
#include "ui/widgets/animated_list_container.h"
#include "ui/widgets/auto_layout_container.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scroll_container.h"

namespace ui {
namespace {

using testing::ElementsAre;

class ReorderTest : public WidgetTest {
 protected:
  void AddItems(CWidget& container, int count, Size size) {
    for (int i = 0; i < count; ++i) items.push_back(&AddText<CButton>(container, Rect::Of(size), Numbered(u"Item", i)));
    // Dragging starts from the items' positions, so the layout has to be done first.
    Settle();
  }

  // The value comes before the items, as it does in a page.
  CScrollContainer& AddList(int count, Size view, ListDirection direction = ListDirection::Column) {
    auto& list = Add<CScrollContainer>(
        *page, Rect::At({50, 50}, view),
        {{Attribute::ListDirection, direction}, {Attribute::ListStart, 5}, {Attribute::ListSpacing, 2}});
    ItemOrder ids(count);
    // The ids start at 100 so that they can't be mistaken for indexes: item 3 has the id 103.
    std::iota(ids.begin(), ids.end(), 100);
    Set(list, ValueKind::Order, ids);
    AddItems(list, count, {100, 40});
    return list;
  }

  void DragItem(int item, Point by) {
    const Point from = CenterOf(items[item]->GetElement());
    Drag(from, from + by);
  }
  // The latest event must hold an order: std::get throws for another type, and back() needs at
  // least one event.
  ItemOrder ReportedOrder() const { return std::get<ItemOrder>(events.back().value); }

  std::vector<int> FocusOrder(Scan key) {
    std::vector<int> order;
    GetFocusManager().FocusFirst();
    // The focused item is noted before each key press. If no item has the focus, the entry is
    // items.size(), which matches no index.
    for (size_t step = 0; step < items.size(); ++step, Press(key)) {
      order.push_back(std::find_if(items.begin(), items.end(), [](CButton* b) { return HasFocus(*b); }) -
                      items.begin());
    }
    return order;
  }

  std::vector<CButton*> items;
};

TEST_F(ReorderTest, DraggingTheSecondOfTwelveAboveTheFirstChangesJustThoseTwo) {
  CScrollContainer& list = AddList(12, {200, 300});
  // Each item takes 40 + 2, the last has no spacing after it, and 5 is left free at both ends: 512
  // in all.
  EXPECT_EQ(list.GetInnerContainer().GetHeight(), 5 + 12 * 42 - 2 + 5);
  // Item 1 goes from y 47 to -13, above item 0. The 30 sideways must leave no trace, so x is 0
  // after the drop.
  DragItem(1, {30, -60});
  EXPECT_THAT(ReportedOrder(), ElementsAre(101, 100, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111));
  EXPECT_EQ(items[1]->GetElement().GetPosition(), (Point{0, 5}));
  EXPECT_EQ(items[0]->GetElement().GetPosition(), (Point{0, 47}));
  EXPECT_THAT(FocusOrder(Scan::Down), ElementsAre(1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
  FinishAnimations();
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(ReorderTest, AShortDragChangesNothingAndALongOneScrolls) {
  CScrollContainer& list = AddList(12, {200, 200});
  // 15 is less than half of the 42 from one item to the next, so the item falls back into its
  // place.
  DragItem(0, {0, 15});
  EXPECT_EQ(ReportedOrder().front(), 100);
  EXPECT_EQ(items[0]->GetElement().GetY(), 5);

  DragItem(0, {0, 600});
  EXPECT_THAT(ReportedOrder(), ElementsAre(101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 100));
  EXPECT_TRUE(list.GetElement().GetBounds().Contains(items[0]->GetElement().GetBounds()));
  // Item 1 is now the first and was scrolled out of view, so focusing it has to scroll the list
  // back.
  Focus(*items[1]);
  FinishAnimations();
  EXPECT_TRUE(list.GetElement().GetBounds().Contains(items[1]->GetElement().GetBounds()));
}

TEST_F(ReorderTest, ARowIsReorderedSidewaysAndAnItemMayVanishInMidDrag) {
  AddList(3, {400, 60}, ListDirection::Row);
  // Items stand 102 apart, at 5, 107 and 209, so -220 takes the last one in front of the first.
  DragItem(2, {-220, 10});
  EXPECT_THAT(ReportedOrder(), ElementsAre(102, 100, 101));
  EXPECT_THAT(FocusOrder(Scan::Right), ElementsAre(2, 0, 1));

  MoveTo(CenterOf(items[2]->GetElement()));
  ButtonDown();
  // The dragged item goes away while the button is down. The move and release that follow must
  // cope with that, and item 0 moves up to the start.
  items[2]->GetElement().RemoveFromParent();
  MoveTo({300, 70});
  ButtonUp();
  EXPECT_EQ(items[0]->GetElement().GetX(), 5);
}

TEST_F(ReorderTest, TilesFlowIntoRowsAndChangePlacesWithinOne) {
  auto& tiles = Add<CAutoLayoutContainer>(*page, Rect::At({50, 50}, {250, 250}),
                                          {{Attribute::HorizontalSpacing, 10}, {Attribute::VerticalSpacing, 10}});
  AddItems(tiles, 3, {100, 100});
  // Two tiles and their gap take 210 of 250, so the third starts a row at y 110. Moving by 70
  // passes half of the 110 between tiles and swaps the first two; the second drag leads towards
  // the other row and changes nothing.
  DragItem(0, {70, 30});
  DragItem(2, {-40, -60});
  EXPECT_EQ(items[1]->GetElement().GetPosition(), (Point{0, 0}));
  EXPECT_EQ(items[0]->GetElement().GetPosition(), (Point{110, 0}));
  EXPECT_EQ(items[2]->GetElement().GetPosition(), (Point{0, 110}));
  EXPECT_THAT(FocusOrder(Scan::Right), ElementsAre(1, 0, 2));
}

TEST_F(ReorderTest, TheSlidingPanelOpensAtItsCornerClosesToTheLeftAndOpensAgain) {
  auto& panel = Add<CAnimatedListContainer>(*page, Rect::At({500, 100}, {200, 300}),
                                            {{Attribute::ListDirection, ListDirection::Column}});
  AddItems(panel, 2, {200, 40});
  const auto moveAndLook = [&](Point to) {
    MoveTo(to);
    FinishAnimations();
    return items[0]->GetElement().IsShown() && items[0]->GetElement().GetAbsoluteX() == 500;
  };
  for (int round = 0; round < 2; ++round) {
    // The panel spans x 500 to 699 from y 100. The point 30 from its right edge does not open it,
    // the one 10 from it does. Leaving downwards keeps it open, leaving to the left closes it.
    EXPECT_FALSE(moveAndLook({670, 105}));
    EXPECT_TRUE(moveAndLook({690, 105}));
    EXPECT_THAT(FocusOrder(Scan::Down), ElementsAre(0, 1));
    EXPECT_TRUE(moveAndLook({600, 500}));
    EXPECT_TRUE(moveAndLook({600, 120}));
    EXPECT_FALSE(moveAndLook({400, 120}));
    EXPECT_EQ(GetFocusManager().FindFocusTarget(FocusTarget::FirstEnabled), nullptr);
  }
}

}  // namespace
}  // namespace ui
