/*
 * Drives the date and time pickers and the clock through keys and clicks, and checks the text on
 * screen together with the events sent. A picker case adds a focused picker, opens its editor with
 * Enter, steps the fields and then leaves by Enter, by a button or in some other way. The recorded
 * events mirror that path: RefreshSuspended on opening, Activated when the user sets or cancels,
 * RefreshResumed on closing. The record keeps growing, so a test clears it just before the part it
 * checks.
 */
#include <gmock/gmock.h>

#include "tests/ui/widgets/widget_fixture.h"
#include "ui/redraw_manager.h"
#include "ui/widgets/clock_widget.h"
#include "ui/widgets/date_time_picker.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

using testing::ElementsAre;
using enum ItemEvent;

// Where a picker without a list stands while closed. LeavingTheEditorWritesNothing compares
// against it to see that the editor gives back the space it took.
constexpr Rect kRow = Rect::At({100, 100}, {266, 32});

class DateTimeTest : public WidgetTest {
 protected:
  // Gives the picker the focus at the end, because the tests type without choosing a target first.
  // The cast in the conditional makes CPicker& the type of both branches.
  CPicker& AddPicker(ValueKind kind, const efi::Time& time, CWidget* parent = nullptr) {
    CWidget& into = parent ? *parent : *page;
    CPicker& picker = kind == ValueKind::Date ? static_cast<CPicker&>(Add<CDatePicker>(into, kRow, {kInteractive}))
                                              : Add<CTimePicker>(into, kRow, {kInteractive});
    Set(picker, kind, time);
    Focus(picker);
    return picker;
  }

  // Keeps only the order of the events. Tests assert on it first, so that indexing `events` for a
  // value afterwards stays in range.
  std::vector<ItemEvent> Codes() const {
    std::vector<ItemEvent> codes;
    for (const WidgetEvent& event : events) codes.push_back(event.code);
    return codes;
  }
};

// The editor opens on the day; Right goes to the month, and Left wraps round to the year. A day
// stepped past the end of its month wraps, so 28 February goes to 29 in 2024 but to 1 in 2100,
// which is no leap year. A change of month or year instead cuts the day down: 31 January with the
// month raised gives 29 February. Years wrap between 1990 and 2100.
TEST_F(DateTimeTest, FieldsWrapAndTheDayStaysWithinItsMonth) {
  using enum efi::ScanCode;
  using ValueKind::Date, ValueKind::Time;
  const struct {
    ValueKind kind;
    efi::Time start;
    std::vector<Scan> keys;
    std::u16string result;
  } kCases[] = {
      {Date, {2024, 2, 28}, {Up}, u"02/29/2024"},
      {Date, {2000, 2, 28}, {Up}, u"02/29/2000"},
      {Date, {2100, 2, 28}, {Up}, u"02/01/2100"},
      {Date, {2024, 4, 1}, {Down}, u"04/30/2024"},
      {Date, {2024, 1, 31}, {Right, Up}, u"02/29/2024"},
      {Date, {2024, 1, 31}, {Right, Down}, u"12/31/2024"},
      {Date, {2024, 2, 29}, {Left, Up}, u"02/28/2025"},
      {Date, {2100, 1, 1}, {Left, Up}, u"01/01/1990"},
      {Date, {1990, 1, 1}, {Left, Down}, u"01/01/2100"},
      {Time, {2024, 1, 1, 23, 59, 0}, {Up, Right, Up, Right, Down}, u"00:00:59"},
  };
  for (const auto& [kind, start, keys, result] : kCases) {
    CPicker& picker = AddPicker(kind, start);
    events.clear();
    Type(u"\r");
    for (const Scan key : keys) Press(key);
    Type(u"\r");
    // An assertion that ends the test, since the next line reads events[1].
    ASSERT_THAT(Codes(), ElementsAre(RefreshSuspended, Activated, RefreshResumed));
    EXPECT_EQ(FormatValueAsText(events[1].value, kind), result);
    EXPECT_THAT(TextsIn(picker.GetElement()), ElementsAre(result));
    picker.GetElement().RemoveFromParent();
  }
}

// The editor puts the day before the month, while the closed picker shows the month first: 8
// February reads " 08 ", " 02 ", "2024". The spaces belong to the label texts and have to match
// too.
TEST_F(DateTimeTest, TheEditorShowsItsFieldsInTheirFormats) {
  const struct {
    ValueKind kind;
    efi::Time start;
    std::vector<std::u16string> texts;
  } kCases[] = {
      {ValueKind::Date, {2024, 2, 8}, {u" 08 ", u" 02 ", u"2024", u"Set", u"Cancel"}},
      {ValueKind::Time, {2024, 1, 1, 7, 5, 3}, {u" 07 ", u" 05 ", u"03", u"Set", u"Cancel"}},
  };
  for (const auto& [kind, start, texts] : kCases) {
    CPicker& picker = AddPicker(kind, start);
    Type(u"\r");
    EXPECT_THAT(TextsIn(picker.GetElement()), testing::ElementsAreArray(texts));
    picker.GetElement().RemoveFromParent();
  }
}

// The keys alone reach "Set" and "Cancel": Tab walks the fields and then the two buttons, and on a button Left, Right,
// Up and Down go to the other one.
TEST_F(DateTimeTest, TheKeysAloneSetOrCancel) {
  using enum efi::ScanCode;
  // From the day, the first two tabs reach month and year, the third Set, the fourth Cancel, and
  // the fifth is back on the day. Up has already made 27 into 28, so Up after five tabs gives 29.
  const struct {
    const char* name;
    std::vector<Scan> keys;
    std::u16string tab;  // Tabs typed after the keys, before Enter.
    std::vector<Scan> onButton;
    bool set;
  } kCases[] = {
      {"Enter on a field", {Up}, u"", {}, true},
      {"three tabs reach Set", {Up}, u"\t\t\t", {}, true},
      {"four tabs reach Cancel", {Up}, u"\t\t\t\t", {}, false},
      {"Right goes from Set to Cancel", {Up}, u"\t\t\t", {Right}, false},
      {"Left goes from Set to Cancel", {Up}, u"\t\t\t", {Left}, false},
      {"Down twice comes back to Set", {Up}, u"\t\t\t", {Down, Down}, true},
      {"Up toggles from Cancel to Set", {Up}, u"\t\t\t\t", {Up}, true},
      {"Tab wraps to the first field", {Up}, u"\t\t\t\t\t", {Up}, true},
  };
  for (const auto& [name, keys, tab, onButton, set] : kCases) {
    SCOPED_TRACE(name);
    CPicker& picker = AddPicker(ValueKind::Date, {2024, 2, 27});
    events.clear();
    Type(u"\r");
    for (const Scan key : keys) Press(key);
    Type(tab);
    for (const Scan key : onButton) Press(key);
    Type(u"\r");
    EXPECT_FALSE(picker.IsEditing());
    ASSERT_THAT(Codes(), ElementsAre(RefreshSuspended, Activated, RefreshResumed));
    if (set) {
      // The case that wraps to the first field steps the day once more.
      const std::u16string day = tab.size() == 5 ? u"02/29/2024" : u"02/28/2024";
      EXPECT_EQ(FormatValueAsText(events[1].value, ValueKind::Date), day);
    } else {
      // Cancel reports Activated as well, but with an empty value; the code alone does not tell an
      // owner that something was chosen.
      EXPECT_TRUE(std::holds_alternative<std::monostate>(events[1].value));
      EXPECT_THAT(TextsIn(picker.GetElement()), ElementsAre(u"02/27/2024"));
    }
    picker.GetElement().RemoveFromParent();
  }
}

TEST_F(DateTimeTest, LeavingTheEditorWritesNothing) {
  CPicker& picker = AddPicker(ValueKind::Date, {2024, 2, 28});
  // The ways run in this order on one picker. Disabling comes last because the picker stays
  // disabled, which the check after the loop needs: Enter must then open nothing.
  const std::function<void()> ways[] = {[&] { Press(Scan::Escape); },
                                        [&] {
                                          Click({600, 600});
                                        },
                                        [&] { picker.SetEnableState(EnableState::Disabled); }};
  for (const auto& leave : ways) {
    events.clear();
    Type(u"\r");
    Press(Scan::Up);
    leave();
    EXPECT_THAT(Codes(), ElementsAre(RefreshSuspended, RefreshResumed));
    EXPECT_THAT(TextsIn(picker.GetElement()), ElementsAre(u"02/28/2024"));
    EXPECT_EQ(picker.GetElement().GetBounds(), kRow);
  }
  Type(u"\r");
  EXPECT_FALSE(picker.IsEditing());
}

// A click opens no editor and closes none; the open editor's buttons take the pointer.
TEST_F(DateTimeTest, ThePointerWorksTheOpenEditorOfAPickerInTheLastRowOfAList) {
  auto& list = Add<CVerticalListContainer>(*page, Rect::Of({400, 200}));
  for (int row = 0; row < 5; ++row) AddText<CButton>(list, Rect::Of({200, 32}), u"Row");
  CPicker& picker = AddPicker(ValueKind::Date, {2023, 6, 15}, &list);
  // Finds the label anew at each call, so it works only while the editor shows 2023. Cancelling
  // the first step restores that for the second. An offset of -26 hits above the year and raises
  // it, which gives 2024 below.
  const auto stepYear = [&](int offset) { Click(CenterOf(*FindText(u"2023")) + Point{0, offset}); };

  Click(picker.GetElement());
  EXPECT_FALSE(picker.IsEditing());
  Type(u"\r");
  Click(*FindText(u"2023"));
  EXPECT_TRUE(picker.IsEditing());
  EXPECT_TRUE(list.GetElement().GetBounds().Contains(picker.GetElement().GetBounds()));
  stepYear(26);
  // Drops the RefreshSuspended of the opening, so only two codes are left to expect after Cancel.
  events.clear();
  Click(*FindText(u"Cancel"));
  ASSERT_THAT(Codes(), ElementsAre(Activated, RefreshResumed));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(events[0].value));

  Type(u"\r");
  stepYear(-26);
  Click(*FindText(u"Set"));
  EXPECT_THAT(TextsIn(picker.GetElement()), ElementsAre(u"06/15/2024"));
  EXPECT_TRUE(HasFocus(picker));
  // Once closed, the editor leaves no focus target behind the picker, which is again the last one.
  EXPECT_EQ(GetFocusManager().FindFocusTarget(FocusTarget::Last), &picker.GetElement());
}

TEST_F(DateTimeTest, TheClockFollowsTheRealTimeClockAndPaintsOnlyWhenItChanges) {
  efi::Time time = {2024, 2, 29, 23, 59, 58};
  ASSERT_EQ(RuntimeServices().SetTime(&time), Status::Success);
  auto& clock = Add<CClock>(*page, {});
  Settle();
  EXPECT_THAT(TextsIn(clock.GetElement()), ElementsAre(u"02/29/2024", u"Thursday", u"23:59"));
  // Moves the clock and runs the timers by hand, because RunFor also runs passes of the loop, and
  // these could paint away the work that the next line looks for. At 23:59:58.5 the shown minute
  // is unchanged; the two seconds after that cross into 1 March.
  firmware.clock.Advance(500ms);
  GetTimerManager().RunDueTimers();
  EXPECT_FALSE(GetRedrawManager().HasWork());
  RunFor(2s);
  EXPECT_THAT(TextsIn(clock.GetElement()), ElementsAre(u"03/01/2024", u"Friday", u"00:00"));

  Click(clock.GetElement());
  Type(u"\r");
  clock.SetEnableState(EnableState::Disabled);
  Click(clock.GetElement());
  // One activation from the first click and one from Enter; the click on the disabled clock adds
  // none.
  EXPECT_EQ(Take().size(), 2u);
}

}  // namespace
}  // namespace ui
