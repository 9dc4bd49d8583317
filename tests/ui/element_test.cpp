/*
 * Checks the element tree that the widgets are built on: placing and sizing, layouts, change
 * notifications, and the search for focus along links. Geometry takes effect at once, so positions
 * are read right after a setter, except that a LayoutBatch holds layouts back until it ends.
 * Notifications are collected instead and reach their observers in Settle. The steps within a test
 * build on each other, so an expected number often depends on several lines before it.
 */
#include "ui/element.h"

#include "tests/ui/ui_fixture.h"
#include "ui/styled_control.h"

namespace ui {
namespace {

using testing::ElementsAre;

// Stacks the children from the top down, each directly below the one before, and counts how often
// it is asked to do so.
struct Column final : CLayout {
  void Apply(CElement& element) override {
    ++runs;
    int y = 0;
    for (CElement& child : element.Children()) {
      // A hidden or excluded child takes no room, and its own position is left alone.
      if (!child.IsVisible() || child.IsLayoutExcluded()) continue;
      child.SetY(y);
      y += child.GetHeight();
    }
  }

  int runs = 0;
};

class ElementTest : public UiTest {
 protected:
  static CElement& Add(CElement& parent, Size size) {
    CElement& element = parent.Add<CControl>().GetElement();
    element.SetSize(size);
    return element;
  }
};

TEST_F(ElementTest, ALayoutFollowsItsChildrenAndRunsOnceForABatch) {
  CElement& list = Root().AddChild();
  list.SetAutoHeight(true);
  Column& column = list.SetLayout<Column>();
  {
    // Has to end before the checks, since its end is what lets the layout run.
    const LayoutBatch batch;
    for (int row = 0; row < 1000; ++row) Add(list, {100, 10});
  }
  EXPECT_LE(column.runs, 2) << "once, and again for its own new height";
  EXPECT_EQ(column.GetItems().size(), 1000u);
  EXPECT_EQ(list.GetHeight(), 10'000);

  const std::vector<CElement*> rows = column.GetItems();
  rows[0]->SetHeight(30);
  rows[1]->SetVisible(false);
  rows[2]->RemoveFromParent();
  // The first row is now 30 high, the second is hidden and the third is gone, so the fourth starts
  // at 30.
  EXPECT_EQ(rows[3]->GetY(), 30);
  // The first row has grown by 20, and the two lost rows took 10 each, so the total is the same as
  // before.
  EXPECT_EQ(list.GetHeight(), 10'000);

  // The layout puts the row straight back to 30. Once the row is excluded, the same call sticks.
  rows[3]->SetY(500);
  EXPECT_EQ(rows[3]->GetY(), 30);
  rows[3]->SetLayoutExcluded(true);
  rows[3]->SetY(500);
  EXPECT_EQ(rows[3]->GetY(), 500);

  rows[0]->BringToFront();
  rows[9]->SendToBack();
  // Moving rows to the front and back changes the order of the children but not the layout's
  // items, and this brings the children back into the items' order.
  column.RelinkChildren(list);
  std::vector<CElement*> order;
  for (CElement& child : list.Children()) order.push_back(&child);
  EXPECT_EQ(order, column.GetItems());
  EXPECT_EQ(order.size(), 999u);
}

TEST_F(ElementTest, AlignsFitsAndStaysInsideItsClip) {
  CElement& parent = Add(Root(), {200, 100});
  CElement& child = Add(parent, {101, 20});
  child.SetHorizontalAlign(Alignment::Center);
  child.SetMarginY(5);
  child.SetVerticalAlign(Alignment::End);
  // Centred, 200 less 101 leaves 99, and half of that is cut to 49. At the lower end, 100 less the
  // height of 20 and the margin of 5 gives 75.
  EXPECT_EQ(child.GetPosition(), (Point{49, 75}));
  parent.SetSize({301, 50});
  EXPECT_EQ(child.GetPosition(), (Point{100, 25}));

  CElement& box = Add(parent, {1, 1});
  box.SetAutoSize(true);
  box.SetExtraWidth(10);
  Add(box, {100, 30}).SetX(20);
  Add(box, {500, 500}).SetVisible(false);
  // The visible child reaches from 20 to 120, and the extra width adds 10. The hidden one does not
  // count, large as it is.
  EXPECT_EQ(box.GetSize(), (Size{130, 30}));

  parent.SetClipChildren(true);
  box.SetPosition({250, -7});
  box.SetKeepInsideClip(true);
  box.SetWidth(100);
  // The parent is 301 wide, so a box of 100 can start at 201 at most, and the negative y is raised
  // to 0.
  EXPECT_EQ(box.GetPosition(), (Point{201, 0}));

  // From here on the parent's children are placed relative to this child, unless they opt out as
  // the follower does below.
  parent.SetChildOrigin(&child);
  CElement& follower = Add(parent, {1, 1});
  EXPECT_EQ(follower.GetAbsolutePosition(), child.GetAbsolutePosition());
  follower.IgnoreParentOrigin();
  EXPECT_EQ(follower.GetAbsolutePosition(), parent.GetAbsolutePosition());
}

TEST_F(ElementTest, FittingAChildThatFollowsItsParentComesToAnEnd) {
  auto& control = Root().Add<CStyledControl>(Point{});
  // The content starts 4 below the top, so a fit that feeds back into the content's own height
  // could add 4 each time without end.
  control.GetContent().SetY(4);
  control.GetElement().SetAutoHeight(true);
  control.GetElement().SetHeight(20);
  EXPECT_LT(control.GetElement().GetHeight(), 40);
}

TEST_F(ElementTest, NotificationsAreMaskedCoalescedAndChained) {
  std::string heard;
  CElement& element = Root().AddChild();
  CChangeNotifier chained([&] { heard += "c"; });
  CChangeNotifier onX([&] { heard += "x"; });
  CChangeNotifier onSize([&] {
    heard += "s";
    chained.MarkChanged();
  });
  // Destroyed further down while a change is still waiting for it, and that change must then be
  // dropped.
  auto doomed = std::make_unique<CChangeNotifier>([&] { heard += "d"; });
  element.AddObserver(onX, Change::X);
  element.AddObserver(onSize, Change::Size);
  element.AddObserver(*doomed, Change::Size);

  // No observer listens for y, and x is 0 already, so neither call is heard. The three widths are
  // merged into a single "s".
  element.SetY(5);
  element.SetX(0);
  for (const int width : {1, 2, 3}) element.SetWidth(width);
  doomed.reset();
  EXPECT_EQ(heard, "");
  Settle();
  // The chained notifier is marked only while the size change is being delivered, and it still
  // gets its turn in the same Settle.
  EXPECT_EQ(heard, "sc");

  element.RemoveObserver(onSize);
  element.SetHeight(9);
  element.BringToFront();
  Settle();
  EXPECT_EQ(heard, "scx") << "coming to the front shares a bit with x";
}

TEST_F(ElementTest, FocusSearchAndMarkFollowTheLinks) {
  CElement& page = Add(Root(), {});
  CElement& group = Add(page, {});
  std::vector<CElement*> rows;
  for (int index = 0; index < 4; ++index) {
    rows.push_back(&Add(group, {}));
    rows.back()->SetInteractive(true);
    rows.back()->SetFocusable(true);
  }
  rows[0]->SetVisible(false);
  rows[3]->SetFocusable(false);
  // The first row is hidden and the last takes no focus, so the search forwards finds the second
  // row and the search backwards the third.
  EXPECT_EQ(CElement::FindNextFocusable(&page), rows[1]);
  EXPECT_EQ(CElement::FindPreviousFocusable(&page), rows[2]);

  page.SetChainMarking(true);
  page.SetLink(&group);
  for (const int index : {1, 2}) {
    group.SetLink(rows[index]);
    // The chain runs from the page through the group to a row. On the second round the mark has to
    // leave the row that ended the chain before.
    page.MarkChainEnd();
  }
  // The links now take precedence over the order of the children, or the second row would be found
  // again.
  EXPECT_EQ(CElement::FindNextFocusable(&page), rows[2]);
  EXPECT_THAT((std::vector{rows[1]->IsMarked(), rows[2]->IsMarked()}), ElementsAre(false, true));

  rows[2]->RemoveFromParent();
  page.MarkChainEnd();
  // Removing the row also cuts the link to it, so the chain now ends at the group.
  EXPECT_TRUE(group.IsMarked());
  // The links now form a loop, and no row that could take the focus is left, so the search has to
  // notice this and give up.
  group.SetLink(&page);
  rows[1]->SetVisible(false);
  EXPECT_EQ(CElement::FindNextFocusable(&page), nullptr);
}

}  // namespace
}  // namespace ui
