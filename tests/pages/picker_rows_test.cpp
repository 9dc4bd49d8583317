// The date and time pickers in the rows of a form.
#include <gmock/gmock.h>

#include "tests/pages/setup_fixture.h"

namespace pages {
namespace {

using testing::ElementsAre;
using Scan = efi::ScanCode;

using PickerRowsTest = SetupTest;

TEST_F(PickerRowsTest, EnterSetsTheClockAndEscapeOnlyClosesTheEditor) {
  efi::Time start = {2024, 2, 28, 10, 30, 0};
  ASSERT_EQ(RuntimeServices().SetTime(&start), Status::Success);
  InSetup([&] {
    OpenRow(u"System Date");
    Press(Scan::Up);
    RunFor(1500ms);
    SaveScreenshot("date_picker");
    // Up has moved the date only inside the editor, so leaving it with Escape must keep the clock
    // on the 28th.
    Press(Scan::Escape);
    EXPECT_EQ(CurrentTime()->day, 28);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"System Date", u"02/28/2024"));

    Type(u"\r");
    // 2024 is a leap year, so one step up from 02/28 gives 02/29.
    Press(Scan::Up);
    Type(u"\r");
    EXPECT_EQ(CurrentTime()->day, 29);
    EXPECT_THAT(RowOf(u"System Date"), ElementsAre(u"System Date", u"02/29/2024"));

    // The rows follow the clock again once the editor has closed.
    const auto before = RowOf(u"System Time");
    // The wait is longer than a second, so the row's text has to differ even if it shows whole
    // seconds.
    RunFor(2500ms);
    EXPECT_NE(RowOf(u"System Time"), before);
  });
}

TEST_F(PickerRowsTest, ADoubleClickOnTheRowOpensTheEditorAndAClickOnlyFocusesIt) {
  efi::Time start = {2024, 2, 28, 10, 30, 0};
  ASSERT_EQ(RuntimeServices().SetTime(&start), Status::Success);
  InSetup([&] {
    Click(CenterOf(*FindText(u"02/28/2024")));
    // With no editor open, Up moves the focus to the row above instead of changing the day.
    Press(Scan::Up);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"System Language", testing::_)) << "a click opens no editor";
    // The second text is what the first round leaves in the row: 28 becomes 29, and then 29 wraps
    // to 1 while the month stays 2.
    for (const std::u16string_view place : {u"System Date", u"02/29/2024"}) {
      DoubleClick(CenterOf(*FindText(place)));
      Press(Scan::Up);
      Type(u"\r");
    }
    EXPECT_EQ(CurrentTime()->day, 1) << "twice a day up, round the end of the month";
    EXPECT_EQ(CurrentTime()->month, 2);
  });
}

}  // namespace
}  // namespace pages
