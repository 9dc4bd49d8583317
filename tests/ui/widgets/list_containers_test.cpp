/*
 * Checks how lists, trees, grids and the flow layout place their children, and how lists and trees
 * scroll and move the focus. VerticalListTest supplies a list 310 pixels high with helpers that
 * read its scroll position; the tree tests build on it, so those helpers serve them too. The
 * expected offsets follow from rows of 30 pixels for buttons and 23 for tree nodes. The flow
 * layout is compared with a plain search for free places on random input.
 */
#include <random>

#include "tests/ui/widgets/widget_fixture.h"
#include "ui/screen_scale.h"
#include "ui/widgets/button.h"
#include "ui/widgets/grid_container.h"
#include "ui/widgets/static_text.h"
#include "ui/widgets/tree_node_container.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

// The height of 310 holds ten rows of 30 and a strip of the eleventh, so reaching a row that is
// partly in view has to scroll.
constexpr Rect kListArea = Rect::At({50, 50}, {400, 310});
constexpr int kRowHeight = 30;

class VerticalListTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    list = &Add<CVerticalListContainer>(*page, kListArea);
  }

  // The batch holds the layout back until the rows are all there, so it has to last as long as the
  // loop.
  void AddRows(int count) {
    const LayoutBatch batch;
    for (int i = 0; i < count; ++i) {
      rows.push_back(&AddText<CButton>(*list, Rect::Of({380, kRowHeight}), Numbered(u"Row", i)));
    }
  }

  // Scrolling is animated, so the animations have to end before the position means anything. The
  // content moves up as the list scrolls, hence the minus sign.
  int Scrolled() {
    FinishAnimations();
    return -list->GetInnerContainer().GetY();
  }
  // The part of the content that does not fit, which is also the furthest scroll position: 100
  // rows give 3000 - 310 = 2690. It is negative when everything fits.
  int Hidden() const { return list->GetInnerContainer().GetHeight() - kListArea.Height(); }
  CElement& Thumb() const { return list->GetScrollHelper().GetThumb(); }

  CVerticalListContainer* list = nullptr;
  std::vector<CButton*> rows;
};

TEST_F(VerticalListTest, KeysAndTheWheelKeepTheFocusInViewAndStopAtTheEnds) {
  AddRows(100);
  Focus(*rows[0]);
  // Each step goes on from where the one before ended. Row 10 ends at 330, so reaching it scrolls
  // by 20. A page adds 310, to 330, where row 11 is at the top. The next page would come to 640,
  // but row 21, which gets the focus, starts at 630, so the list stops there to show it whole.
  const struct {
    Scan key;
    int times;
    size_t focused;
    int scrolled;
  } kSteps[] = {
      {Scan::Up, 1, 0, 0},        {Scan::PageUp, 1, 0, 0},        {Scan::Down, 9, 9, 0},
      {Scan::Down, 1, 10, 20},    {Scan::PageDown, 1, 11, 330},   {Scan::PageDown, 1, 21, 630},
      {Scan::PageUp, 1, 11, 320}, {Scan::PageDown, 12, 90, 2690}, {Scan::Down, 12, 99, 2690},
      {Scan::Up, 10, 89, 2670},   {Scan::Home, 1, 0, 0},          {Scan::End, 1, 99, 2690},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(&step - kSteps);
    for (int i = 0; i < step.times; ++i) Press(step.key);
    EXPECT_EQ(Scrolled(), step.scrolled);
    EXPECT_TRUE(HasFocus(*rows[step.focused]));
  }
  // The wheel moves the focus a row for each notch, from row 99 to row 84, and the list scrolls
  // until that row is at the top.
  Wheel(-15);
  EXPECT_EQ(Scrolled(), 84 * kRowHeight);
  EXPECT_TRUE(HasFocus(*rows[84]));
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(VerticalListTest, ThumbDragAndFlingStayWithinTheContent) {
  AddRows(100);
  Settle();
  const Point thumb = CenterOf(Thumb());
  // The thumb can move by the list's height less its own.
  const int travel = kListArea.Height() - Thumb().GetHeight();
  Drag(thumb, thumb + Point{0, travel / 2});
  // The thumb has fewer than 310 pixels to cover 2690, so one pixel of it is worth more than 8 of
  // the content, and half the way is met only roughly.
  EXPECT_NEAR(Scrolled(), Hidden() / 2, 15);
  Drag(CenterOf(Thumb()), {thumb.x, 760});
  EXPECT_EQ(Scrolled(), Hidden());
  EXPECT_EQ(Thumb().GetBounds().bottom, kListArea.bottom);

  Drag({200, 100}, {200, 300});
  EXPECT_EQ(Scrolled(), Hidden() - 200);
  // A drag of 100 would end at Hidden() - 300. Ending below Hidden() - 500 shows that the content
  // ran on after the release.
  Fling({200, 100}, {200, 200}, 100ms);
  EXPECT_LT(Scrolled(), Hidden() - 500);
  // This one is fast enough to run past the top, where the list must stop at 0.
  Fling({200, 60}, {200, 350}, 30ms);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_TRUE(Take().empty());
}

TEST_F(VerticalListTest, FollowsRowsThatGoAndComesToRestWhenOnePixelIsHidden) {
  AddRows(20);
  Focus(*rows[0]);
  Press(Scan::End);
  FinishAnimations();
  // The list is at its end when ten of its rows go, nine removed and one hidden. The other ten
  // need 300 of the 310 pixels, so it has to return to 0.
  for (size_t i = 0; i < 9; ++i) rows[i]->GetElement().RemoveFromParent();
  rows[9]->SetEnableState(EnableState::Hidden);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_EQ(rows[10]->GetElement().GetY(), 0);
  EXPECT_FALSE(Thumb().IsVisible());

  // Nine rows of 30 and one of 41 make 311, a single pixel more than the list shows.
  rows[19]->ApplyAttributes({{Attribute::Height, 41}});
  ASSERT_EQ(Hidden(), 1);
  Fling({200, 300}, {200, 100}, 50ms);
  EXPECT_EQ(Scrolled(), 1);
  EXPECT_TRUE(Thumb().IsVisible());
}

TEST_F(VerticalListTest, UpFromTheFirstSettingShowsTheTextsAboveIt) {
  for (int i = 0; i < 5; ++i) AddText<CStaticText>(*list, Rect::Of({380, kRowHeight}), u"Fact");
  AddRows(30);
  Focus(*rows[29]);
  rows[29]->GetElement().SendEventUp(UiEvent::KeepFocusVisible);
  // Read directly, because Scrolled() would first finish an animation: the event has to bring the
  // row into view at once.
  EXPECT_EQ(-list->GetInnerContainer().GetY(), Hidden());
  for (int i = 0; i < 29; ++i) Press(Scan::Up);
  // The first button lies below five texts of 30, so having it at the top means 150.
  EXPECT_EQ(Scrolled(), 5 * kRowHeight);
  // There is nothing above that takes the focus, so this press scrolls to the texts and leaves the
  // focus where it is.
  Press(Scan::Up);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_TRUE(HasFocus(*rows[0]));
}

TEST_F(VerticalListTest, IsLaidOutOnlyAFewTimesHoweverManyRowsFindTheirHeight) {
  int passes = 0;
  // Replaces the list's layout with one that calls back on each pass, so the passes can be
  // counted.
  list->GetInnerContainer().SetLayout<LinearLayout>(ListDirection::Column, [&](int) { ++passes; });
  CGridContainer* row = nullptr;
  {
    const LayoutBatch batch;
    for (int i = 0; i < 200; ++i) {
      row = &Add<CGridContainer>(*list, Rect::Of({380, 0}), {kAutoHeight});
      AddText<CStaticText>(*row, Rect::Of({200, 0}), u"Prompt", {kAutoHeight});
    }
  }
  // Each of the 200 rows finds its height from its text, and without the batch each could set off
  // a pass of its own.
  EXPECT_LE(passes, 2);
  EXPECT_EQ(row->GetElement().GetY(), 199 * 24);
}

class TreeTest : public VerticalListTest {
 protected:
  // Expandable and the pictures are separate, so a test can have a node that opens but has nothing
  // to draw.
  CTreeNodeContainer& AddNode(CWidget& parent, std::u16string text, bool expandable = false, bool pictures = true) {
    CTreeNodeContainer& node =
        AddText<CTreeNodeContainer>(parent, {}, std::move(text), {kInteractive, {Attribute::Expandable, expandable}});
    if (pictures) node.ApplyAttributes(kTreeNodePictures);
    return node;
  }
  // A node's own text comes before those of its children, so the first text names the focused
  // node.
  static std::u16string FocusedText() { return TextsIn(*GetFocusManager().GetFocus()).front(); }
  // Joins the text of the focused row after each press, so that "cd" means the focus went to c and
  // then to d.
  std::u16string Walk(Scan key, int times) {
    std::u16string path;
    for (int i = 0; i < times; ++i) {
      Press(key);
      path += FocusedText();
    }
    return path;
  }
};

TEST_F(TreeTest, ExpandsAndCollapsesByKeyClickAndBroadcast) {
  CTreeNodeContainer& a = AddNode(*list, u"a", true);
  CTreeNodeContainer& b = AddNode(a, u"b", true);
  CTreeNodeContainer& c = AddNode(b, u"c");
  AddNode(a, u"x").SetEnableState(EnableState::Disabled);
  CTreeNodeContainer& d = AddNode(*list, u"d");
  Focus(a);
  // While a is closed, its children are passed over, and the second press stays on d, the last
  // row.
  EXPECT_EQ(Walk(Scan::Down, 2), u"dd");
  EXPECT_EQ(Walk(Scan::Up, 2), u"aa");

  Press(Scan::Right);
  Click(At(b, {20, 10}));
  // Above d are a, b and c, each 23 high. The disabled x takes no room.
  EXPECT_EQ(d.GetElement().GetY(), 3 * 23);
  EXPECT_EQ(Walk(Scan::Down, 2), u"cd");
  EXPECT_EQ(Walk(Scan::Up, 3), u"cba");
  EXPECT_EQ(c.GetElement().GetBounds().right, d.GetElement().GetBounds().right);

  // The expander's zone ends at x 20, where the click above opened b, so one pixel further on b
  // stays open.
  Click(At(b, {21, 10}));
  EXPECT_TRUE(b.IsExpanded());
  // The action's zone is the last 22 pixels of the row, so this click is just outside it and
  // reports nothing.
  Click(At(c, {c.GetElement().GetWidth() - 23, 10}));
  EXPECT_TRUE(Take().empty());
  Click(At(c, {c.GetElement().GetWidth() - 22, 10}));
  Press(fake::kEnter);
  EXPECT_EQ(Take().size(), 2u);

  list->GetElement().BroadcastEvent(UiEvent::CollapseAll);
  EXPECT_EQ(d.GetElement().GetY(), 23);
  // The focus was on c, which is no longer in view, and passes to the closed node that contains
  // it.
  EXPECT_TRUE(HasFocus(a));
  list->GetElement().BroadcastEvent(UiEvent::ExpandAll);
  EXPECT_THAT(TextsIn(list->GetElement()), testing::ElementsAre(u"a", u"b", u"c", u"d"));
  Press(Scan::Left);
  EXPECT_EQ(d.GetElement().GetY(), 23);
  EXPECT_TRUE(MatchesFullRepaint());
}

// A node is given its pictures: without them it shows no expander and no action icon, and still expands by a click.
TEST_F(TreeTest, ANodeWithoutPicturesDrawsNoExpander) {
  CTreeNodeContainer& bare = AddNode(*list, u"bare", true, false);
  AddNode(bare, u"leaf");
  CTreeNodeContainer& dressed = AddNode(*list, u"dressed", true);
  // The place where a node with pictures would light its action icon.
  MoveTo(At(bare, {bare.GetElement().GetWidth() - 10, 11}));
  Settle();
  EXPECT_EQ(Showing(bare, Picture::TreeCollapsed), nullptr);
  EXPECT_EQ(Showing(bare, Picture::AddMarkHover), nullptr);
  EXPECT_NE(Showing(dressed, Picture::TreeCollapsed), nullptr);
  Click(At(bare, {5, 11}));
  EXPECT_TRUE(bare.IsExpanded());
  EXPECT_EQ(Showing(bare, Picture::TreeExpanded), nullptr);
}

// At 1280 x 1024 the band is 30 pixels high and the zones grow with it: the expander's to 25 pixels, the action's to
// 28, and the action icon lights within 12 pixels of its end.
class ScaledTreeTest : public TreeTest {
 protected:
  void SetUp() override {
    // The mode has to be offered before the base builds the page, since sizes are scaled to it.
    firmware.display.Offer({{1280, 1024}});
    TreeTest::SetUp();
  }
};

TEST_F(ScaledTreeTest, RowsExpandByAClickWhereTheirIconsAre) {
  ASSERT_EQ(ScaleY(23), 30);
  CTreeNodeContainer& a = AddNode(*list, u"a", true);
  CTreeNodeContainer& b = AddNode(a, u"b");
  CTreeNodeContainer& c = AddNode(*list, u"c", true);
  AddNode(c, u"d");
  Settle();
  EXPECT_EQ(c.GetElement().GetY(), 30);

  const CElement* expander = Showing(a, Picture::TreeCollapsed);
  ASSERT_NE(expander, nullptr);
  EXPECT_EQ(expander->GetAbsolutePosition().x, a.GetElement().GetAbsolutePosition().x);
  Click(CenterOf(*expander));
  EXPECT_TRUE(a.IsExpanded());
  EXPECT_EQ(b.GetElement().GetAbsolutePosition().x - a.GetElement().GetAbsolutePosition().x, ScaleX(20));
  // The zone reaches 25 pixels, 20 scaled by 1280 / 1024, so 26 is just outside and 25 is its last
  // pixel.
  Click(At(c, {ScaleX(20) + 1, 15}));
  EXPECT_FALSE(c.IsExpanded());
  Click(At(c, {ScaleX(20), 15}));
  EXPECT_TRUE(c.IsExpanded());

  const int width = b.GetElement().GetWidth();
  // ScaleX(15) is 18 and ScaleX(5) is 6: the icon stays dark 18 pixels before the row's end,
  // lights at 17, and its own right edge lies 6 before the end.
  MoveTo(At(b, {width - ScaleX(15), 15}));
  EXPECT_EQ(Showing(b, Picture::AddMarkHover), nullptr);
  MoveTo(At(b, {width - ScaleX(15) + 1, 15}));
  const CElement* lit = Showing(b, Picture::AddMarkHover);
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(lit->GetAbsolutePosition().x + lit->GetWidth(), At(b, {width - ScaleX(5), 0}).x);
  Click(At(b, {width - ScaleX(23), 15}));
  EXPECT_TRUE(Take().empty());
  Click(At(b, {width - ScaleX(23) + 1, 15}));
  EXPECT_EQ(Take().size(), 1u);
}

TEST_F(TreeTest, PagesThroughNestedRows) {
  CTreeNodeContainer& top = AddNode(*list, u"top", true);
  for (int i = 1; i <= 40; ++i) AddNode(top, Numbered(u"Row", i));
  top.Expand();
  Focus(top);
  Press(Scan::PageDown);
  EXPECT_EQ(FocusedText(), u"Row 26");
  // A page leads to 310, where the view ends at 620. Row 26 is the 27th row and ends at 27 * 23 =
  // 621, so the list goes one pixel further to show it whole.
  EXPECT_EQ(Scrolled(), 27 * 23 - kListArea.Height());
  // As the buttons under the tree do it.
  list->GetElement().GetLink()->OnKey(KeyAction::PageDown);
  EXPECT_EQ(FocusedText(), u"Row 40");
  EXPECT_EQ(Scrolled(), Hidden());
  Walk(Scan::PageUp, 3);
  EXPECT_EQ(Scrolled(), 0);
}

// The rule itself, with nothing done for speed.
Point FirstFreePlace(const std::vector<Rect>& taken, Size size, const FlowSettings& flow, int width) {
  // Starts at the margin and steps past whatever is in the way. With a spacing of 2, a box 90 wide
  // that hits one ending at x 120 would go to 122, but 122 + 90 is more than a width of 200, so it
  // returns to the left margin, 2 below the box it hit.
  for (Point at = flow.margin;;) {
    const auto hit = std::find_if(taken.begin(), taken.end(), [&](Rect r) { return r.Overlaps(Rect::At(at, size)); });
    if (hit == taken.end()) return at;
    at.x = hit->right + flow.spacing.x;
    if (at.x + size.width > width) at = {flow.margin.x, hit->bottom + flow.spacing.y};
  }
}

TEST_F(WidgetTest, FlowPlacesEachChildAtTheFirstFreePlace) {
  std::mt19937 random(1);
  const auto upTo = [&](int most) { return static_cast<int>(random() % (most + 1)); };
  for (int round = 0; round < 40; ++round) {
    const FlowSettings flow = {.margin = {upTo(9), upTo(9)}, .spacing = {upTo(9), upTo(9)}};
    CElement& area = Root().AddChild();
    area.SetWidth(200);
    std::vector<Rect> expected = {Rect::At({upTo(150), upTo(150)}, {40, 40})};
    CElement& fixed = area.AddChild();
    // The layout leaves this child where it is but must place the others around it, so it is the
    // first of the taken places.
    fixed.SetLayoutExcluded(true);
    fixed.SetPosition(expected[0].Origin());
    fixed.SetSize(expected[0].GetSize());
    for (int i = 0; i < 40; ++i) {
      // Either side can be 0, so the layout also meets children without any area.
      const Size size = {30 * upTo(3), 15 * upTo(3)};
      area.AddChild().SetSize(size);
      expected.push_back(Rect::At(FirstFreePlace(expected, size, flow, 200), size));
    }
    area.SetLayout<CFlowLayout>().Configure(flow);
    area.Relayout();

    std::vector<Rect> placed;
    for (const CElement& child : area.Children()) placed.push_back(child.GetBounds());
    ASSERT_EQ(placed, expected) << round;
  }
}

TEST_F(WidgetTest, GridGrowsWithItsCellsLightsUpAndReportsTheFocus) {
  constexpr Color kFocus = 0xff203040;
  constexpr Color kHover = 0xff304050;
  auto& grid = Add<CGridContainer>(*page, Rect::Of({100, 0}),
                                   {kAutoHeight,
                                    {Attribute::MarginTop, 5},
                                    {Attribute::HorizontalSpacing, 10},
                                    {Attribute::VerticalSpacing, 10},
                                    {Attribute::GridMode, GridMode::Cycle},
                                    {Attribute::FocusedBackground, kFocus},
                                    {Attribute::HoverBackground, kHover}});
  CButton* cells[3];
  for (CButton*& cell : cells) cell = &Add<CButton>(grid, Rect::Of({40, 20}));
  // Two cells and the spacing take 90 of the 100, so the third starts a new row at 5 + 20 + 10 =
  // 35. The height of 60 has the margin of 5 at the bottom too.
  EXPECT_EQ(cells[2]->GetElement().GetPosition(), (Point{0, 35}));
  EXPECT_EQ(grid.GetElement().GetHeight(), 60);

  // Beside the third cell, which ends at x 40, so the grid's own background shows here.
  const Point gap = {70, 45};
  MoveTo(CenterOf(cells[0]->GetElement()));
  EXPECT_EQ(ColorAt(gap), kHover);
  MoveTo({500, 500});
  EXPECT_EQ(ColorAt(gap), kPaper);
  Focus(*cells[2]);
  EXPECT_EQ(ColorAt(gap), kFocus);
  EXPECT_EQ(Take(ItemEvent::GroupFocusGained).size(), 1u);
  Press(u'\t');
  // In the Cycle mode Tab goes from the last cell round to the first, and the grid still reports
  // the group's focus as lost once.
  EXPECT_TRUE(HasFocus(*cells[0]));
  EXPECT_EQ(Take(ItemEvent::GroupFocusLost).size(), 1u);

  grid.ApplyAttributes(
      {{Attribute::GridMode, GridMode::PackRight}, {Attribute::Width, 300}, {Attribute::MarginTop, 0}});
  EXPECT_EQ(cells[2]->GetElement().GetPosition(), (Point{250, 0}));
  EXPECT_EQ(cells[1]->GetElement().GetPosition(), (Point{195, 0}));
}

}  // namespace
}  // namespace ui
