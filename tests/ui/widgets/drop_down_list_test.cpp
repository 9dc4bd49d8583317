/*
 * Checks the drop-down list, closed and with its popup open, and the list box that the popup is
 * made of. The tests open the popup by Enter or a click, move through the rows, then choose or
 * leave, and look at the reported index, the rows in view and the UI idle flag. That flag is off
 * while the popup is open and has to be on again after every way of closing.
 */
#include "ui/widgets/drop_down_list.h"

#include "tests/ui/widgets/widget_fixture.h"

namespace ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class DropDownListTest : public WidgetTest {
 protected:
  // Options count from 0, so the default fifteen are "Option 0" to "Option 14" and the number in a
  // text is also the index reported.
  CDropDownList& AddDropDown(int y, uint64_t selected, OptionList options = Options(15)) {
    auto& list = Add<CDropDownList>(*page, Rect::At({100, y}, {220, 34}), {kInteractive});
    Set(list, ValueKind::Option, selected, std::move(options));
    Focus(list);
    return list;
  }

  // Lets a running animation end first, since rows still on the move would give a changing answer.
  // A row that is only partly inside the scrolled area counts as in view.
  std::vector<size_t> RowsInView(const CListBox& list) {
    FinishAnimations();
    std::vector<size_t> rows;
    for (size_t i = 0; i < list.GetRows().size(); ++i) {
      const Rect row = list.GetRows()[i]->GetElement().GetBounds();
      if (list.GetScrollHelper().GetElement().GetBounds().Overlaps(row)) rows.push_back(i);
    }
    return rows;
  }
};

TEST_F(DropDownListTest, OpensTenRowsScrollsAndReportsTheChoiceOnceClosed) {
  CDropDownList& list = AddDropDown(100, 2);
  EXPECT_EQ(FindText(u"Option 3"), nullptr);
  Press(fake::kEnter);
  ASSERT_TRUE(list.GetPopup());
  EXPECT_FALSE(UiIdleFlag());
  EXPECT_GT(list.GetPopup()->GetElement().GetY(), 100);
  EXPECT_THAT(RowsInView(*list.GetPopup()), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  Press(Scan::End);
  EXPECT_THAT(RowsInView(*list.GetPopup()), ElementsAre(5, 6, 7, 8, 9, 10, 11, 12, 13, 14));

  // Checks the flag inside the callback: the choice may be reported only after the popup has
  // closed. It records the event itself so that Take finds it. End went to row 14, so Up and Enter
  // report 13.
  list.SetCallback([&](WidgetItem*, WidgetEvent& event) {
    EXPECT_TRUE(UiIdleFlag());
    events.push_back(event);
  });
  Press(Scan::Up);
  Press(fake::kEnter);
  EXPECT_THAT(Take(), ElementsAre(13));
  EXPECT_FALSE(list.GetPopup());
  EXPECT_TRUE(MatchesFullRepaint());
}

// The list spans 700 to 734 on a screen 768 high, which leaves 34 pixels below it, about one row.
// The popup therefore has to end above 710, and it must open already scrolled to row 12.
TEST_F(DropDownListTest, OpensUpwardsNearTheBottomWithTheSelectionInView) {
  CDropDownList& list = AddDropDown(700, 12);
  Click(list.GetElement());
  ASSERT_TRUE(list.GetPopup());
  EXPECT_LT(list.GetPopup()->GetElement().GetBounds().bottom, 710);
  EXPECT_THAT(RowsInView(*list.GetPopup()), testing::Contains(12));
  Click(*FindText(u"Option 10"));
  EXPECT_THAT(Take(), ElementsAre(10));
}

TEST_F(DropDownListTest, EveryOtherWayOfClosingChangesNothing) {
  CDropDownList& list = AddDropDown(100, 2);
  // Removing the list from the page has to stay last, as the loop clicks the same list again for
  // each way.
  const std::function<void()> kWays[] = {
      [&] { Press(Scan::Escape); },
      [&] { Press(Scan::Left); },
      [&] {
        Click({900, 700});
      },
      [&] { Click(list.GetElement()); },
      [&] { GetFocusManager().DropFocus(list.GetElement()); },
      [&] { list.GetElement().RemoveFromParent(); },
  };
  for (const auto& close : kWays) {
    SCOPED_TRACE(&close - kWays);
    Click(list.GetElement());
    Press(Scan::Down);
    // While closed the list shows "Option 2", so "Option 3" can be found only in the popup. Down
    // has moved to that row, and closing must not report it.
    ASSERT_TRUE(FindText(u"Option 3"));
    close();
    Settle();
    EXPECT_FALSE(FindText(u"Option 3"));
    EXPECT_TRUE(UiIdleFlag());
    EXPECT_THAT(events, IsEmpty());
  }
}

TEST_F(DropDownListTest, PlusAndMinusStepFromTheSelectedOptionAndWrap) {
  CDropDownList& list = AddDropDown(100, 0);
  for (const auto& [from, key, to] : {std::tuple{12u, u'+', 13}, {12u, u'-', 11}, {14u, u'+', 0}, {0u, u'-', 14}}) {
    list.SetValue(from);
    Press(key);
    EXPECT_THAT(Take(), ElementsAre(to));
    EXPECT_FALSE(list.GetPopup());
  }
}

TEST_F(DropDownListTest, MarkersAndPrefixesDecideWhatIsShown) {
  // The third option is hidden by its marker: "+" from index 1 passes over it to 0, and End in the
  // popup stops at "On", index 1. The colour marker is not part of the shown text but sets the
  // pixel checked below.
  CDropDownList& list = AddDropDown(100, 1, {{u"Off", u"[:C 02 FF00FF00 FF000080]On", u"[:N 00 B    ]"}});
  EXPECT_EQ(list.GetText(), u"On");
  EXPECT_EQ(ColorAt(At(list, {8, 17})), 0xFF000080);
  Press(u'+');
  EXPECT_THAT(Take(), ElementsAre(0));
  Press(fake::kEnter);
  EXPECT_THAT(TextsIn(list.GetPopup()->GetElement()), ElementsAre(u"Off", u"On"));
  Press(Scan::End);
  Press(fake::kEnter);
  EXPECT_THAT(Take(), ElementsAre(1));

  // The value is 1 here, yet the closed list shows the marked third option, while the popup offers
  // only the other two.
  list.SetValueDomain(OptionList{{u"Off", u"On", u"[:R 06 R    ]Locked by policy"}});
  EXPECT_EQ(list.GetText(), u"Locked");
  EXPECT_EQ(FindText(u"Locked")->GetForegroundColor(), 0xffff0037);
  Press(fake::kEnter);
  ASSERT_TRUE(list.GetPopup()) << "read-only as it looks, the list still opens";
  EXPECT_THAT(TextsIn(list.GetPopup()->GetElement()), ElementsAre(u"Off", u"On"));
  Press(Scan::Escape);
  EXPECT_FALSE(list.GetPopup());
  Click(list.GetElement());
  EXPECT_TRUE(list.GetPopup());
  Press(Scan::Escape);
  Press(u'+');
  EXPECT_THAT(Take(), ElementsAre(0));

  // Without its closing bracket the marker is not taken as one, and the text appears unchanged.
  list.SetValueDomain(OptionList{{u"Off", u"[:C FF short"}});
  EXPECT_EQ(list.GetText(), u"[:C FF short");
}

TEST_F(DropDownListTest, SurvivesAnOwnerThatRebuildsThePage) {
  // Takes the page, and the list with it, out of the tree while the list is still reporting the
  // choice. The idle flag must come back on even so.
  AddDropDown(100, 0).SetCallback([&](WidgetItem*, WidgetEvent&) { page->GetElement().RemoveFromParent(); });
  Press(fake::kEnter);
  Click(*FindText(u"Option 4"));
  EXPECT_EQ(Root().GetFirstChild(), nullptr);
  EXPECT_TRUE(UiIdleFlag());
}

TEST_F(DropDownListTest, AListBoxOnItsOwnPagesCancelsAndFollowsItsOptions) {
  auto& list =
      Add<CListBox>(*page, Rect::At({0, 0}, {300, 0}), {kInteractive, {Attribute::CancelOnOutsideClick, true}});
  Set(list, ValueKind::Option, 1u, Options(30));
  Focus(list);
  // The numbers fit a view of 20 rows: PageDown goes to the last row in view, 19, then stops at
  // the last option, 29; PageUp goes to the first row then in view, 10. Escape returns to the
  // selected row.
  Press(Scan::PageDown);
  EXPECT_EQ(list.GetFocusedIndex(), 19u);
  Press(Scan::PageDown);
  EXPECT_EQ(list.GetFocusedIndex(), 29u);
  Press(Scan::PageUp);
  EXPECT_EQ(list.GetFocusedIndex(), 10u);
  Press(Scan::Escape);
  EXPECT_EQ(list.GetFocusedIndex(), 1u);
  EXPECT_EQ(Take(ItemEvent::Cancelled).size(), 1u);

  // Leaves the focus on row 29 before the list shrinks to three rows, so the old index no longer
  // exists.
  Press(Scan::End);
  list.SetValueDomain(Options(3));
  EXPECT_THAT(RowsInView(list), ElementsAre(0, 1, 2));
  Click(*FindText(u"Option 2"));
  EXPECT_THAT(Take(), ElementsAre(2));
  EXPECT_THAT(Take(ItemEvent::Cancelled), IsEmpty());
  Click({900, 700});
  EXPECT_EQ(Take(ItemEvent::Cancelled).size(), 1u);

  // With no options there is no row to move to or report, and the keys must do nothing.
  list.SetValueDomain(Options(0));
  for (const Scan key : {Scan::Up, Scan::Down, Scan::End, Scan::PageUp, Scan::PageDown}) Press(key);
  Type(u"+-\r");
  EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace ui
