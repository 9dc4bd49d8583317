/*
 * Drives nested page containers through the widget fixture: keys, clicks and simulated time go in,
 * and the tests read back where the focus went, which events came out and where elements stand.
 * RunFor and FinishAnimations move the time on, so a test calls one of them before it checks ticks
 * or final positions.
 */
#include "tests/ui/widgets/widget_fixture.h"
#include "ui/widgets/button.h"
#include "ui/widgets/horizontal_list_container.h"

namespace ui {
namespace {

using PageContainerTest = WidgetTest;
constexpr Rect kButton = Rect::Of({100, 30});

TEST_F(PageContainerTest, EachModeLeadsTheFocusItsOwnWay) {
  page->ApplyAttributes({{Attribute::Navigation, Navigation::Cycle}});
  AddText<CButton>(*page, kButton, u"<");
  auto& inner = Add<CPageContainer>(*page, kButton);
  AddText<CButton>(inner, kButton, u"a");
  AddText<CButton>(inner, kButton, u"x").SetEnableState(EnableState::Disabled);
  auto& last = AddText<CButton>(inner, kButton, u"b");
  AddText<CButton>(*page, kButton, u">");

  // Where Up, Down, Left, Right and Tab lead from the last button of the inner page.
  const std::pair<Navigation, const char16_t*> kCases[] = {
      {Navigation::Wrap, u"aaaa>"},
      {Navigation::Nested, u"a>a>>"},
      {Navigation::Row, u"bba>a"},
      {Navigation::RowAboveOthers, u"b>aa>"},
      {Navigation::RowBelowOthers, u"<baa>"},
      {Navigation::RowBetweenOthers, u"<>aa>"},
      {Navigation::ClosedRow, u"bbab>"},
      {Navigation::Cycle, u"aaaaa"},
  };
  // Each expected string has one letter per key, in the order of the key list below. For Nested,
  // u"a>a>>" says that Up and Left reach "a" while Down, Right and Tab leave for ">". The disabled
  // "x" is in no string, so every mode has to skip it.
  for (const auto& [navigation, expected] : kCases) {
    inner.ApplyAttributes({{Attribute::Navigation, navigation}});
    std::u16string reached;
    for (const fake::Key key : std::initializer_list<fake::Key>{Scan::Up, Scan::Down, Scan::Left, Scan::Right, u'\t'}) {
      // The key before may have moved the focus, so each one starts again from "b".
      Focus(last);
      Press(key);
      reached += TextsIn(*GetFocusManager().GetFocus()).front();
    }
    EXPECT_EQ(reached, expected) << static_cast<int>(navigation);
  }
}

TEST_F(PageContainerTest, ReportsUnusedKeysAndTicksWithOneTimer) {
  auto& inner = Add<CPageContainer>(*page, kButton, {{Attribute::TimerTicks, 10}});
  // The same attribute is applied twice on purpose: one timer ticks twice in 2050 ms, while a
  // second one left running would double that.
  inner.ApplyAttributes({{Attribute::TimerTicks, 10}});
  Focus(Add<CButton>(inner, kButton));
  Press(Scan::Escape);
  Press(Scan::F10);
  RunFor(2050ms);
  EXPECT_EQ(Take(ItemEvent::Cancelled).size(), 1u);
  EXPECT_EQ(Take(ItemEvent::UnusedKey).size(), 1u);
  EXPECT_EQ(Take(ItemEvent::Tick).size(), 2u);
  // Leaving the tree has to stop the timer too.
  inner.GetElement().RemoveFromParent();
  EXPECT_EQ(GetTimerManager().CountRunning(), 0u);
}

TEST_F(PageContainerTest, SlidesInAndFadesOut) {
  auto& leaving = Add<CPageContainer>(*page, Rect::At({10, 20}, {400, 300}));
  auto& entering = Add<CPageContainer>(*page, Rect::At({10, 20}, {400, 300}));
  leaving.StartFadeOut();
  entering.StartSlideIn();
  // The slide starts one page width to the right of home: 10 + 400 = 410.
  EXPECT_EQ(entering.GetElement().GetX(), 410);
  RunFor(200ms);
  EXPECT_FALSE(UiIdleFlag());
  // An eighth of both animations is done by now: 410 - 400 / 8 = 360, and 255 - 255 / 8 is about
  // 223.
  EXPECT_NEAR(entering.GetElement().GetX(), 360, 2);
  EXPECT_NEAR(leaving.GetElement().GetAlpha(), 223, 2);

  // A second slide in the middle of the first still ends at home.
  entering.StartSlideIn();
  FinishAnimations();
  // Had the second slide taken the current X of about 360 for home, the page would stop there.
  EXPECT_EQ(entering.GetElement().GetPosition(), (Point{10, 20}));
  EXPECT_FALSE(leaving.GetElement().IsVisible());
  // The alpha is restored once the page is hidden, so showing it again does not give a transparent
  // page.
  EXPECT_EQ(leaving.GetElement().GetAlpha(), kOpaque);
  EXPECT_TRUE(UiIdleFlag());
}

TEST_F(PageContainerTest, TheSetupPageTurnsLeftAndRightIntoTabsThatWrapAndScroll) {
  auto& frame = Add<CVelmoraSetupPageContainer>(*page, Rect::Of({800, 600}));
  auto& strip = Add<CHorizontalListContainer>(frame, Rect::Of({250, 30}), {{Attribute::ActivateTabs, true}});
  auto& body = Add<CPageContainer>(frame, Rect::At({0, 40}, {800, 500}), {{Attribute::Navigation, Navigation::Row}});
  auto& setting = Add<CButton>(body, kButton);
  WidgetItem settingItem;
  setting.SetItem(&settingItem);
  std::vector<int> opened;
  std::vector<CButton*> tabs;
  for (int i = 0; i < 4; ++i) {
    tabs.push_back(&Add<CButton>(strip, kButton));
    // The index is captured by value because it changes with the loop. The callback hands the
    // focus back to the setting, so the next Left or Right comes from the body and not from a tab.
    tabs[i]->SetCallback([&, i](WidgetItem*, WidgetEvent& event) {
      if (event.code != ItemEvent::Activated) return;
      opened.push_back(i);
      GetFocusManager().SetFocus(&setting.GetElement());
    });
  }

  Click(tabs[0]->GetElement());
  EXPECT_TRUE(
      std::any_of(events.begin(), events.end(), [&](auto& event) { return event.focusedItem == &settingItem; }));
  Press(Scan::Left);
  FinishAnimations();
  // Four tabs of 100 need 400 in a strip of 250, so after the wrap from tab 0 to tab 3 the strip
  // has to scroll until the last tab ends at its right edge.
  EXPECT_EQ(tabs[3]->GetElement().GetBounds().right, 250);
  Press(Scan::Right);
  FinishAnimations();
  EXPECT_EQ(tabs[0]->GetElement().GetBounds().left, 0);

  strip.ApplyAttributes({{Attribute::NoWrap, true}});
  // Tab 0 is open here. With NoWrap, Left opens nothing and Right opens tab 1, which is the last
  // entry of the list below.
  Press(Scan::Left);
  Press(Scan::Right);
  EXPECT_THAT(opened, testing::ElementsAre(0, 3, 0, 1));
}

}  // namespace
}  // namespace ui
