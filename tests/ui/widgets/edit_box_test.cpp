/*
 * Types into edit boxes and checks what they show, what they report and when they refuse. Numbers
 * are filtered while typed, then checked against their range and snapped to its step on Enter;
 * strings and passwords keep to length limits. A refused number restores the previous value and
 * makes the host complain once, so the number test watches the reports and the complaint count
 * together.
 */
#include "ui/widgets/edit_box.h"

#include "tests/ui/widgets/widget_fixture.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum ValueKind;
using enum NumberBase;

class EditBoxTest : public WidgetTest {
 protected:
  // Focusing the new box takes the focus from the box before it. The test of leaving relies on
  // that to make the first box lose it.
  CEditBox& AddBox(CWidget& parent, bool commitOnLeave = true) {
    auto& box = Add<CEditBox>(parent, Rect::Of({200, 34}), {kInteractive, {Attribute::CommitOnLeave, commitOnLeave}});
    Focus(box);
    return box;
  }

  FakeWidgetHost& host = Seam<IWidgetHost>::Bind<FakeWidgetHost>();
};

TEST_F(EditBoxTest, NumbersAreCheckedSnappedAndStepped) {
  // Steps count from the minimum: 3, 8, 13 and so on up to 253. So 14 snaps down to 13, and "+" at
  // 253 stays there because 258 is past 255.
  constexpr NumberRange kStepped = {3, 255, 5};
  constexpr NumberRange kHex = {0, 255, 1, Hexadecimal};
  // 0x9C is -100 in eight bits. Reports are sign-extended to 64 bits, so -7 in the table matches
  // as a converted uint64_t.
  constexpr NumberRange kSigned = {0x9C, 100, 1, SignedDecimal};
  // The whole 64-bit range: "+" at the top must not wrap to 0, and 2^64, the last number typed
  // below, must be refused rather than wrap.
  constexpr NumberRange kWidest = {0, ~0ul, 1};
  const struct {
    ValueKind kind;
    NumberRange range;
    uint64_t start;
    const char16_t* keys;
    const char16_t* shown;
    std::optional<uint64_t> reported;  // nothing: refused as out of range
  } kCases[] = {
      {Unsigned8, kStepped, 8, u"14\r", u"13", 13},
      {Unsigned8, kStepped, 8, u"2\r", u"8", {}},
      {Unsigned8, kStepped, 8, u"300\r", u"8", {}},
      {Unsigned8, kStepped, 8, u"1x034\r", u"103", 103},
      {Unsigned8, kStepped, 8, u"+", u"13", 13},
      {Unsigned8, kStepped, 253, u"+", u"253", 253},
      {Unsigned8, kStepped, 3, u"-", u"3", 3},
      {Unsigned8, kHex, 0, u"1ga\r", u"1A", 0x1A},
      {Unsigned8, kHex, 0, u"\b\r", u"0", {}},
      {Signed8, kSigned, 5, u"-7\r", u"-7", -7},
      {Signed8, kSigned, 5, u"\b-100\r", u"-100", -100},
      {Signed8, kSigned, 5, u"\b-101\r", u"5", {}},
      {Signed8, kSigned, 5, u"\b-\r", u"5", {}},
      {Signed8, kSigned, 5, u"7\r", u"7", 7},
      {Signed8, kSigned, 1, u"---", u"-2", -2},
      {Unsigned64, kWidest, ~0ul, u"+", u"18446744073709551615", ~0ul},
      {Unsigned64, kWidest, 1, u"18446744073709551616\r", u"1", {}},
  };
  CEditBox& box = AddBox(*page);
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    Focus(box);
    Set(box, c.kind, c.start, c.range);
    Type(c.keys);
    const std::vector<uint64_t> reported = Take();
    EXPECT_EQ(box.GetShownText(), c.shown);
    // Compares the last report only, since keys such as "---" can report at several steps on the
    // way from 1 to -2.
    EXPECT_EQ(reported.empty() ? std::nullopt : std::optional(reported.back()), c.reported);
    // Reading the count also resets it, so a complaint is not carried over into the next case.
    EXPECT_EQ(std::exchange(host.complaints, 0), c.reported ? 0 : 1);
  }
}

TEST_F(EditBoxTest, LeavingCommitsOnceAndOnlyWhenAskedTo) {
  CEditBox& patient = AddBox(*page, false);
  Set(patient, Unsigned16, 12u, NumberRange{0, 999, 1});
  // Without CommitOnLeave the typed digit is appended, 12 becoming 123; in the box with it the
  // same key replaces the value, hence the 3 reported at the end.
  Type(u"3");
  EXPECT_EQ(patient.GetShownText(), u"123");

  CEditBox& eager = AddBox(*page);
  EXPECT_THAT(Take(), IsEmpty());
  Set(eager, Unsigned16, 12u, NumberRange{0, 999, 1});
  Type(u"3");
  Click({900, 700});
  // The click outside has already committed. This further change of focus must not commit a second
  // time.
  Focus(patient);
  EXPECT_THAT(Take(), ElementsAre(3));
}

TEST_F(EditBoxTest, StringsKeepToTheirLengthsAndTakePlusAndMinusAsCharacters) {
  const struct {
    uint16_t maximum;
    const char16_t* keys;
    // One character is below the minimum of two, so "x" commits nothing and "Auto" returns. Input
    // past the maximum is cut: "a bcdef" gives "a bcd".
    std::vector<std::u16string> commits;
  } kCases[] = {
      {5, u"x\r", {}},
      {5, u"a bcdef\r", {u"a bcd"}},
      {5, u"-+-\r", {u"-+-"}},
      {40, u"iqn.2024-01.test:init\r", {u"iqn.2024-01.test:init"}},
      {40, u"11111111-2222-3333-4444-555555555555\r", {u"11111111-2222-3333-4444-555555555555"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.keys)));
    CEditBox& box = AddBox(*page);
    Set(box, Text, u"Auto", TextLimits{2, c.maximum});
    std::vector<std::u16string> commits;
    box.SetCallback([&](WidgetItem*, WidgetEvent& event) {
      if (event.code == ItemEvent::Activated) commits.push_back(std::get<std::u16string>(event.value));
    });
    Type(c.keys);
    EXPECT_EQ(commits, c.commits);
    EXPECT_EQ(box.GetShownText(), c.commits.empty() ? u"Auto" : c.commits.back());
  }
}

TEST_F(EditBoxTest, PasswordsShowStarsAndEnterGoesOnToTheNextField) {
  auto& list = Add<CVerticalListContainer>(*page, Rect::Of({300, 200}));
  CEditBox& first = AddBox(list, false);
  CEditBox& second = AddBox(list, false);
  Focus(first);
  Set(first, Password, u"", TextLimits{3, 20});
  std::u16string entered;
  first.SetCallback([&](WidgetItem*, WidgetEvent& event) {
    // The owner refuses a character by overwriting it in the event, which is passed by reference.
    // The box drops the space without help, and the backspace removes the "d", leaving "ab+c" and
    // four stars.
    if (event.character == u'#') event.character = kRefusedCharacter;
    if (event.code == ItemEvent::PasswordEntered) entered = std::get<std::u16string>(event.value);
  });
  Type(u"a b#+cd\b");
  EXPECT_THAT(TextsIn(first.GetElement()), ElementsAre(u"****"));
  Press(fake::kEnter);
  EXPECT_EQ(entered, u"ab+c");
  EXPECT_TRUE(HasFocus(second));
}

}  // namespace
}  // namespace ui
