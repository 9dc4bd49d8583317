/*
 * Drawing calls change cells in memory, and a flush then sends the console what changed in the
 * rows marked for it. The fixture puts its own recorder in the console's OutputString, so tests
 * can check the strings sent as well as the rows that the fake console ends up showing. Further
 * tests cover colour escapes, word wrap, POST messages and the fit between screen and console
 * mode. The progress box is checked on the fake display's pixels instead.
 */
#include "engine/text/text_screen.h"

#include <gmock/gmock.h>

#include "engine/base/engine_state.h"
#include "engine/graphics/screen.h"
#include "engine/post/progress_box.h"
#include "engine/text/color_escape.h"
#include "engine/text/post_messages.h"
#include "engine/text/text_metrics.h"
#include "tests/firmware/fixture.h"
#include "uefi/protocol.h"
#include "uefi/protocols/hii_font.h"
#include "uefi/text.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Ideographs are wide; everything else is narrow.
Status EFIAPI GetGlyph(efi::HiiFont*, char16_t character, const efi::FontDisplayInfo*, efi::ImageOutput** image,
                       size_t*) {
  // The comparison has no upper bound, so each code unit from U+4E00 up is 16 pixels wide. The
  // bitmap is a mere four bytes, which makes the glyph good for its measurements and not for
  // drawing. Image and bitmap are both released from their owners, and the caller has to free
  // them.
  const efi::ImageOutput glyph{static_cast<uint16_t>(character >= u'一' ? 16 : 8), 19,
                               reinterpret_cast<efi::BltPixel*>(CopyToPool(Bytes(4)).release())};
  *image = reinterpret_cast<efi::ImageOutput*>(CopyToPool(BytesOf(glyph)).release());
  return Status::Success;
}

// Each test starts with a selected mode, a cleared screen and a console whose output is recorded
// and still passed on.
class TextScreenTest : public FirmwareTest, public fake::Single<TextScreenTest> {
 protected:
  TextScreenTest() {
    // A font protocol that is already installed gets the fake GetGlyph in place; otherwise the
    // fixture installs its own.
    Locate<efi::HiiFont>() ? void(Locate<efi::HiiFont>()->GetGlyph = GetGlyph) : void(InstallProtocol(font_));
    SelectTextModeForScreenSize();
    ClearTextScreen();
    // The swap comes last, so what the mode selection and the clear may print goes straight to the
    // console. The old function is kept because Record still needs it.
    output_ = std::exchange(SystemTable().conOut->OutputString, fake::Service<&TextScreenTest::Record>::Member);
  }

  // What the flush sends the console, each as "column:text".
  std::vector<std::string> Flush() {
    // Record also runs for output outside a flush, so the list is emptied first and the result
    // holds this flush alone.
    writes_.clear();
    FlushTextScreen();
    return writes_;
  }

  std::u16string Row(size_t row) const {
    const std::u16string& text = firmware.console.Row(row);
    // For a row of blanks find_last_not_of gives npos, and adding 1 wraps to 0, so the result is
    // an empty string.
    return text.substr(0, text.find_last_not_of(u' ') + 1);
  }

 private:
  Status Record(const char16_t* text) {
    // The column has to be read before the text is passed on, since output moves the cursor.
    writes_.push_back(std::to_string(SystemTable().conOut->mode->cursorColumn) + ":" + ToUtf8(text));
    return output_(SystemTable().conOut, text);
  }

  efi::HiiFont font_{.GetGlyph = GetGlyph};
  decltype(efi::SimpleTextOutput::OutputString) output_;
  std::vector<std::string> writes_;
};

// Drawing by itself marks no row, so the first flush after it sends nothing.
TEST_F(TextScreenTest, FlushSendsOnlyWhatChangedInMarkedRows) {
  Flush();
  DrawTextAt({40, 3}, u"x");
  DrawTextAt({40, 9}, u"unmarked");
  EXPECT_THAT(Flush(), IsEmpty());
  // The two rows may come in either order: 5 and 2 cover row 3, while the text in row 9 stays
  // unsent.
  MarkTextRowsDirty(5, 2);
  EXPECT_THAT(Flush(), ElementsAre("40:x"));
  // The rows are marked again, but the console already shows their cells, so nothing is sent.
  MarkTextRowsDirty(2, 5);
  EXPECT_THAT(Flush(), IsEmpty());
}

// On a screen of 100 x 31, "abcdef" from column 97 has room for three characters, and the third
// falls in the last cell. A console scrolls when that cell is written, so it is left out, and
// "top" still standing in row 0 shows that nothing moved.
TEST_F(TextScreenTest, TheLastCellNeverReachesTheConsole) {
  DrawTextAt({0, 0}, u"top");
  DrawTextAt({97, 30}, u"abcdef");
  DrawTextAt({0, 31}, u"off the screen");
  Flush();
  EXPECT_EQ(Row(0), u"top");
  EXPECT_EQ(Row(30).substr(97), u"ab");
}

// The second round sends the box only if the clear also resets what the flush compares the cells
// with.
TEST_F(TextScreenTest, TheSameTextIsSentAgainAfterAClear) {
  for (int round = 0; round < 2; ++round) {
    ClearTextScreen();
    DrawTextAt({40, 3}, u"box");
    EXPECT_THAT(Flush(), ElementsAre("40:box"));
  }
}

// The two control characters switch between wide and narrow and take no cell: the ideographs start
// at columns 40 and 42, and x lands at 44. Overwriting the first half of the ideograph at 40 must
// also blank its second half at 41, hence the space after "a".
TEST_F(TextScreenTest, WideGlyphsTakeTwoCellsAndLeaveNoHalfBehind) {
  DrawTextAt({40, 3}, u"\uFFF1設定\uFFF0x");
  EXPECT_EQ(TextRow(3)[44].character, u'x');
  EXPECT_THAT(Flush(), ElementsAre("40:設定x"));
  DrawTextAt({40, 3}, u"a");
  MarkTextRowsDirty(3, 3);
  EXPECT_THAT(Flush(), ElementsAre("40:a "));
}

// The margins are (128 - 100) / 2 = 14 columns and (40 - 31) / 2 = 4 rows.
TEST_F(TextScreenTest, TheScreenLiesInTheMiddleOfALargerConsole) {
  firmware.console.modes.back() = {128, 40};
  ClearTextScreen();
  DrawTextAt({0, 0}, u"corner");
  Flush();
  EXPECT_EQ(Row(4).find(u"corner"), 14);
}

// A size beyond the full screen is cut down to it. Once the console's last mode is gone, the
// selection still succeeds, with 80 columns.
TEST_F(TextScreenTest, SizeIsClampedAndFallsBack) {
  SetTextScreenSize({160, 42});
  EXPECT_EQ(TextScreenSize(), kFullTextScreen);
  firmware.console.modes.pop_back();
  EXPECT_EQ(SelectTextModeForScreenSize(), Status::Success);
  EXPECT_EQ(TextScreenSize(), kSmallTextScreen);
  EXPECT_EQ(firmware.console.size().columns, 80);
}

// Each escape is applied to 0x2B. An empty parameter keeps its part, so a lone 41 changes just the
// background and gives 0x4B, while the unknown colour 99 turns the foreground to 0. A missing
// final m, a fourth parameter or a four-digit number makes the whole escape invalid.
TEST_F(TextScreenTest, ColorEscapes) {
  const std::pair<std::u16string_view, std::optional<CellAttribute>> kCases[] = {
      {u"\x1B[0;37;40m", 0x07}, {u"\x1B[1;33;44m", 0x1E}, {u"\x1B[;;41m", 0x4B},  {u"\x1B[;99;m", 0x20},
      {u"\x1B[0;;m", 0x23},     {u"\x1B[1;33;44", {}},    {u"\x1B[1;2;3;4m", {}}, {u"\x1B[1;33;4444m", {}},
  };
  for (const auto& [text, attribute] : kCases) {
    const std::optional<ColorEscape> escape = ParseColourEscape(text);
    EXPECT_EQ(escape ? std::optional(escape->ApplyTo(0x2B)) : std::nullopt, attribute) << ToUtf8(text.substr(1));
  }

  // The escape takes no cells, so four characters are centred between 10 and 20: (10 - 4) / 2 = 3
  // puts "a" at column 13 and "c" at 15. Column 17 is past the text and stays untouched.
  DrawAlignedText(10, 20, 0, TextAlignment::Center, u"ab\x1B[1;33;44mcd", 0x70);
  EXPECT_EQ(TextRow(0)[13], (TextCell{u'a', 0x70}));
  EXPECT_EQ(TextRow(0)[15], (TextCell{u'c', 0x1E}));
  EXPECT_EQ(TextRow(0)[17], TextCell{});
}

// A space that no longer fits opens the next line, CR LF counts as one break, and a final break
// adds no empty line. A line takes at least one character even if that is too wide, which keeps
// widths of 0 and 1 from looping. A colour escape has no width and is repeated on the lines that
// follow.
TEST_F(TextScreenTest, WordWrap) {
  const struct {
    std::u16string_view text;
    int columns;
    std::vector<std::u16string> lines;
  } kCases[] = {
      {u"aaa bbb", 5, {u"aaa", u"bbb"}},
      {u"abcdefghijkl", 5, {u"abcde", u"fghij", u"kl"}},
      {u"abcde fg", 5, {u"abcde", u" fg"}},
      {u"a\r\n\nb\rc\n", 5, {u"a", u"", u"b", u"c"}},
      {u"設定", 1, {u"設", u"定"}},
      {u"ab", 0, {u"a", u"b"}},
      {u"\x1B[1;31;40maaa bbb", 5, {u"\x1B[1;31;40maaa", u"\x1B[1;31;40mbbb"}},
  };
  for (const auto& test : kCases) EXPECT_EQ(WordWrapText(test.text, test.columns), test.lines) << ToUtf8(test.text);
}

// The area is clipped at each side, and then column 99 and row 30 are left out as well.
TEST_F(TextScreenTest, FillSparesTheLastRowAndColumn) {
  FillTextArea({-3, -3, 200, 200}, 0x1F);
  EXPECT_EQ(TextRow(29)[98].attribute, 0x1F);
  EXPECT_EQ(TextRow(29)[99], TextCell{});
  EXPECT_EQ(TextRow(30)[0], TextCell{});
}

// Messages written before the area has a place are kept and shown once it gets one.
TEST_F(TextScreenTest, MessagesWaitUnseenThenAppearBelowTheBannerAndScroll) {
  WritePostText(u"ab\r\ncd", PostTextMode::Message);
  EXPECT_FALSE(firmware.console.Shows(u"ab"));
  PlacePostMessageArea(3);
  EXPECT_EQ(Row(3) + Row(4), u"abcd");

  // The carriage return lets 20% overwrite 10%. The next message goes on behind it, and lines end
  // at 80 columns: 3 + 77 characters fill row 5 and the last three go to row 6.
  WritePostText(u"10%\r20%", PostTextMode::AtCursor);
  WritePostText(std::u16string(80, u'x'), PostTextMode::Message);
  EXPECT_EQ(Row(5), u"20%" + std::u16string(77, u'x'));
  EXPECT_EQ(Row(6), u"xxx");

  // The area is rows 3 to 24, which is 22 rows. Four lines and these twenty make 24, so the first
  // two, "ab" and "cd", scroll out and the "20%" line comes to the top.
  for (int i = 0; i < 20; ++i) WritePostText(Widen("line " + std::to_string(i)), PostTextMode::Message);
  EXPECT_EQ(Row(3).substr(0, 3), u"20%");
  EXPECT_EQ(Row(24), u"line 19");
  EXPECT_EQ(Row(2) + Row(25), u"");
}

TEST_F(TextScreenTest, MessagesSurviveANarrowerScreen) {
  WritePostText(u"first\nsecond", PostTextMode::Message);
  NarrowTextRows(80);
  SetTextScreenSize({80, 25});
  SystemTable().conOut->SetMode(SystemTable().conOut, 0);
  ShowTextPostScreen();
  EXPECT_EQ(Row(0) + Row(1), u"firstsecond");
  EXPECT_EQ(Engine().state, EngineState::TextPost);
}

// The fit flags decide whether the screen narrows to the console's mode or the console switches to
// the screen's.
TEST_F(TextScreenTest, TheScreenMeetsTheConsolesModeAsTheCallerAsks) {
  constexpr TextModeFit kPowerOn{.narrowToSmallerMode = true, .switchFromLargerMode = true};
  constexpr TextModeFit kLogoUp{.narrowToSmallerMode = true, .switchFromLargerMode = false};
  constexpr TextModeFit kTextScreen{.narrowToSmallerMode = false, .switchFromLargerMode = true};
  struct Case {
    const char* name;
    size_t mode;  // Of the console's: 0 is 80 x 25, 1 is 80 x 50, 2 is 100 x 31, 3 is 160 x 42.
    TextModeFit fit;
    TextSize screen;
    size_t modeAfter;
  };
  // In the last case 80 x 50 has fewer columns but more rows than 100 x 31, so it counts as
  // neither smaller nor larger.
  const Case kCases[] = {
      {"a smaller mode narrows the screen", 0, kPowerOn, {80, 25}, 0},
      {"a smaller mode leaves the screen as it is", 0, kTextScreen, kFullTextScreen, 0},
      {"a larger mode goes to the screen's", 3, kTextScreen, kFullTextScreen, 2},
      {"a larger mode stays while the logo is up", 3, kLogoUp, kFullTextScreen, 3},
      {"a mode larger one way only changes nothing", 1, kPowerOn, kFullTextScreen, 1},
  };
  firmware.console.modes.push_back({160, 42});
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    // The first case narrows the screen, so each case has to start from the full size again.
    SetTextScreenSize(kFullTextScreen);
    SystemTable().conOut->SetMode(SystemTable().conOut, test.mode);
    FitTextScreenToConsole(test.fit);
    EXPECT_EQ(TextScreenSize(), test.screen);
    EXPECT_EQ(SystemTable().conOut->mode->mode, static_cast<int32_t>(test.modeAfter));
  }
}

// Ten steps in 105 pixels get 10 whole pixels each, so the box is 100 wide and its right edge is
// at column 199.
TEST_F(TextScreenTest, ProgressBoxGrowsOnTheLogoScreenOnly) {
  GraphicsOutputInterface() = &firmware.display.protocol();
  EXPECT_EQ(AdvanceProgressBox(), Status::Unsupported);
  EXPECT_EQ(StartProgressBox(100, 50, 105, 20, 0), Status::InvalidParameter);
  ASSERT_EQ(StartProgressBox(100, 50, 105, 20, 10), Status::Success);
  AdvanceProgressBox();
  EXPECT_EQ(firmware.display.bltCalls, 0);

  // The step taken before the logo was up drew nothing but still counted: after this second one
  // the bar reaches column 119.
  Engine().graphicalPostActive = true;
  AdvanceProgressBox();
  EXPECT_EQ(firmware.display.ColorAt(119, 60), 0xC0C0C0);
  EXPECT_EQ(firmware.display.ColorAt(120, 60), 0);
  EXPECT_EQ(firmware.display.ColorAt(199, 60), 0xC0C0C0);
  for (int step = 3; step <= 10; ++step) AdvanceProgressBox();
  firmware.display.bltCalls = 0;
  // An eleventh step is past the end and draws nothing.
  AdvanceProgressBox();
  EXPECT_EQ(firmware.display.bltCalls, 0);
}

}  // namespace
}  // namespace engine
