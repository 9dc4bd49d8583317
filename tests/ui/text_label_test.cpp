/*
 * Checks how a label breaks, aligns, colours and measures its text, partly through the line
 * breaker and the font and partly by the pixels drawn. SetUp paints the root in one known colour
 * and hides the pointer, so that whatever differs from kPaper is the label's ink. Expected widths
 * come from WidthOf, measured with the font at size 18, so they follow the font. Heights are
 * written out, with 22 pixels to a line at that size.
 */
#include "ui/text_label.h"

#include "include/core/SkFont.h"
#include "tests/ui/ui_fixture.h"
#include "ui/font.h"

namespace ui {
namespace {

using testing::ElementsAre;

constexpr Color kPaper = 0xff102030;

class TextLabelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Root().SetBackgroundColor(kPaper);
    Root().SetForegroundColor(kWhite);
    // Its picture would otherwise count as ink.
    GetPointerElement().SetVisible(false);
  }

  CTextLabel& AddLabel(const Rect& bounds, std::u16string_view text) {
    auto& label = Root().Add<CTextLabel>();
    label.GetElement().SetPosition(bounds.Origin());
    label.GetElement().SetSize(bounds.GetSize());
    label.SetText(text);
    return label;
  }

  // The bounds are relative to the parent but are used as screen positions, so this holds for
  // direct children of the root.
  Rect InkOf(const CTextLabel& label) {
    Settle();
    return InkIn(label.GetElement().GetBounds(), kPaper);
  }

  // Looks for an exact match. The smoothed edges of letters are blends, so some pixel must be
  // wholly covered by a stroke.
  bool Shows(const CTextLabel& label, Color color) {
    const Rect ink = InkOf(label);
    for (int y = ink.top; y < ink.bottom; ++y) {
      for (int x = ink.left; x < ink.right; ++x) {
        if (ColorAt({x, y}) == color) return true;
      }
    }
    return false;
  }

  static int WidthOf(std::u16string_view text) { return MeasureText(text, *GetFont(18)); }
};

TEST_F(TextLabelTest, BreaksLines) {
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    Wrap wrap;
    std::vector<std::u16string> lines;
  };
  // Blanks, newlines and colour codes stay in the line they end or stand in, so the lines put
  // together give the text back. A final newline adds no empty line, and a line takes at least one
  // character however narrow it is, unless the width is 0.
  const Case kCases[] = {
      {"before the word that overflows",
       u"one two three",
       WidthOf(u"one two th"),
       Wrap::Words,
       {u"one two ", u"three"}},
      {"an exact fit", u"one two", WidthOf(u"one two"), Wrap::Words, {u"one two"}},
      {"blanks stay behind", u"one   two", WidthOf(u"one"), Wrap::Words, {u"one   ", u"two"}},
      {"a long word", u"000000", WidthOf(u"0000") + 1, Wrap::Words, {u"0000", u"00"}},
      {"the overflowing character stays", u"000000", WidthOf(u"0000") + 1, Wrap::Characters, {u"00000", u"0"}},
      {"too narrow for anything", u"ab", 1, Wrap::Words, {u"a", u"b"}},
      {"newlines by word", u"a\r\n\nb\n", 500, Wrap::Words, {u"a\r\n", u"\n", u"b\n"}},
      {"newlines by character", u"a\nb", 500, Wrap::Characters, {u"a\n", u"b"}},
      {"codes take no room",
       u"\x1b[;37;mon\\x1b[31me a",
       WidthOf(u"one a"),
       Wrap::Words,
       {u"\x1b[;37;mon\\x1b[31me a"}},
      {"a surrogate pair stays whole", u"\U00020000\U00020000", 1, Wrap::Characters, {u"\U00020000", u"\U00020000"}},
      {"Cyrillic", u"Выход без записи", WidthOf(u"Выход без за"), Wrap::Words, {u"Выход без ", u"записи"}},
      {"between ideographs", u"a 中文中文", WidthOf(u"a 中文"), Wrap::Words, {u"a 中文", u"中文"}},
      {"not before their full stop", u"中文中。", WidthOf(u"中文中"), Wrap::Words, {u"中文", u"中。"}},
      {"no width", u"a", 0, Wrap::Words, {}},
  };
  for (const Case& test : kCases) {
    std::vector<std::u16string> lines;
    for (const TextLine& line : BreakLines(test.text, *GetFont(18), test.width, test.wrap)) {
      // A line is a range of indexes into the text, with the end exclusive.
      lines.push_back(test.text.substr(line.start, line.end - line.start));
    }
    EXPECT_EQ(lines, test.lines) << test.name;
  }
}

TEST_F(TextLabelTest, AlignsEachLine) {
  CTextLabel& label = AddLabel(Rect::At({100, 100}, {300, 200}), u"HHH\nH");
  // Two lines of 22 make 44, so at the start the ink's middle is 22 below the top, at 122, and at
  // the end 22 above the bottom, at 278. The tolerance of 2 allows for letters not filling their
  // line.
  const struct {
    Alignment alignment;
    Point expectedCenter;
  } kCases[] = {{Alignment::Start, {119, 122}}, {Alignment::Center, {250, 200}}, {Alignment::End, {381, 278}}};
  for (const auto& [alignment, expectedCenter] : kCases) {
    label.SetHorizontalAlignment(alignment);
    label.SetVerticalAlignment(alignment);
    const Rect ink = InkOf(label);
    EXPECT_NEAR((ink.left + ink.right) / 2, expectedCenter.x, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2, expectedCenter.y, 2);
  }
  // In the label's own coordinates: aligned to the end, the last line stops at the full width.
  EXPECT_EQ(label.XOf(label.GetText().size()), 300);
}

TEST_F(TextLabelTest, SizesItsElementAndHoldsAnyNumberOfLines) {
  // As wide as one word, so each of the 120 words below gets its own line.
  CTextLabel& label = AddLabel(Rect::At({}, {WidthOf(u"word"), 10}), u"");
  label.GetElement().SetAutoHeight(true);
  std::u16string text;
  for (int word = 0; word < 120; ++word) text += u"word ";
  label.SetText(text);
  EXPECT_EQ(label.GetElement().GetHeight(), 120 * 22 + 4);

  label.GetElement().SetAutoSize(true);
  label.SetInsets({5, 3});
  label.SetText(std::u16string(u"a\nlonger line"));
  // The insets count on both sides: 2 * 5 across and 2 * 3 down, on top of the 4 that the height
  // has without them.
  EXPECT_EQ(label.GetElement().GetSize(), (Size{WidthOf(u"longer line") + 10, 2 * 22 + 6 + 4}));
  EXPECT_EQ(label.GetLines().size(), 2u);
  EXPECT_FALSE(InkOf(label).IsEmpty());

  label.SetText(u"");
  Settle();
  // The old text must be wiped although the element may have shrunk with it.
  EXPECT_TRUE(InkIn(Rect::Of({300, 768}), kPaper).IsEmpty());
}

TEST_F(TextLabelTest, ShowsOnlyWholeLines) {
  const Rect oneLine = InkOf(AddLabel(Rect::At({0, 0}, {100, 30}), u"H"));
  // A height of 30 has room for one line of 22 but not for 44, so the second line is left out
  // whole and the ink is that of a single H.
  EXPECT_EQ(InkOf(AddLabel(Rect::At({200, 0}, {100, 30}), u"H\nHHH")), oneLine.Moved({200, 0}));
}

TEST_F(TextLabelTest, TakesColorCodes) {
  // A code may start with the escape character or with its spelling as a backslash and x1b. The
  // colour carries over a newline, and a code without a number gives back the label's own colour.
  const struct {
    std::u16string_view text;
    Color color;
  } kCases[] = {
      {u"\x1b[31mH", 0xffff0037}, {u"\\x1b[44mH", 0xffffff10},  {u"\x1b[;37;mH", 0xff9e9e9e},
      {u"\x1b[99mH", kBlack},     {u"\x1b[32m\nH", 0xff178918}, {u"\x1b[mH", kWhite},
  };
  CTextLabel& label = AddLabel(Rect::At({}, {200, 120}), u"");
  // Large enough for strokes with pixels of the pure colour, which Shows needs.
  label.SetFontSize(40);
  for (const auto& [text, color] : kCases) {
    label.SetText(text);
    EXPECT_TRUE(Shows(label, color)) << testing::PrintToString(std::u16string(text));
    EXPECT_LT(InkOf(label).Width(), 30) << "the code itself was drawn";
  }
}

TEST_F(TextLabelTest, GlowSpreadsAroundTheLetters) {
  CTextLabel& label = AddLabel(Rect::At({100, 100}, {200, 80}), u"Glow");
  label.SetHorizontalAlignment(Alignment::Center);
  const Rect sharp = InkOf(label);
  label.SetGlowColor(0xff00ffff);
  label.SetGlowInset(8);
  label.GetElement().SetGlowEnabled(true);
  // The ink must reach at least 3 pixels beyond the sharp letters on all four sides.
  EXPECT_TRUE(InkOf(label).Contains(sharp.Grown(3)));
}

TEST_F(TextLabelTest, PlacesAndFindsTheCaret) {
  CTextLabel& label = AddLabel(Rect::At({}, {200, 100}), u"");
  label.SetVerticalAlignment(Alignment::Start);
  label.SetCaret(0);
  // Even an empty text has a line for the caret to stand on.
  EXPECT_EQ(InkOf(label), Rect::At({0, 2}, {1, 18}));

  label.SetText(u"   \n  \n");
  // Index 6 is before the second newline, after two blanks on the second line, hence y = 22 + 2.
  // Index 7 is after it, on a third line that holds no text. Blanks leave no ink, so the caret is
  // all that is found.
  label.SetCaret(6);
  EXPECT_EQ(InkOf(label), Rect::At({WidthOf(u"  "), 24}, {1, 18}));
  label.SetCaret(7);
  EXPECT_EQ(InkOf(label), Rect::At({0, 46}, {1, 18}));

  label.SetText(u"ab\nЖ中");
  // The nearest gap wins, so 2 pixels to either side of the end of "a" give 1.
  EXPECT_EQ(label.CaretIndexAt({WidthOf(u"a") + 2, 5}), 1u);
  EXPECT_EQ(label.CaretIndexAt({WidthOf(u"a") - 2, 5}), 1u);
  // Right of a line the caret stops before the newline, at 2, and does not slip to the next line.
  EXPECT_EQ(label.CaretIndexAt({190, 5}), 2u);
  EXPECT_EQ(label.CaretIndexAt({WidthOf(u"Ж"), 30}), 4u);
  EXPECT_EQ(label.CaretIndexAt({190, 30}), 5u);
  // Below the last line the answer is the end of the text, whatever the x.
  EXPECT_EQ(label.CaretIndexAt({0, 90}), 5u);
}

TEST_F(TextLabelTest, TheFontHasEveryScript) {
  const std::u16string_view kSamples[] = {
      u"The quick brown fox jumps over the lazy dog. Größe, été, señal: 0123456789",
      u"Сохранить изменения и выйти из программы настройки",
      u"简体中文 日本語 한국어",
  };
  int y = 10;
  for (const int size : {12, 14, 16, 18, 20, 28}) {
    for (const std::u16string_view sample : kSamples) {
      // Glyph 0 is what a font gives for a character it does not have.
      for (const char16_t character : sample) EXPECT_NE(GetFont(size)->GetGlyph(character).id, 0) << int{character};
      AddLabel(Rect::At({10, y}, {1000, size + 6}), sample).SetFontSize(size);
      y += size + 8;
    }
  }
  // Glyphs are measured in the colour their text is drawn in, else in that of most text; the widths are those of the
  // font in no colour at all.
  for (const int size : {12, 14, 15, 16, 32}) {
    for (const Color color : {kTransparent, 0xffffffffu, 0xffa3b0bfu, 0xff1cecfeu, 0xff727271u, 0xff000000u}) {
      // A new Font for each colour, so that no glyph measured in another colour can be used again.
      Font font(GetFont(size)->Skia());
      const Font::MeasuringIn measuring(font, color);
      for (const std::u16string_view sample : kSamples) {
        for (const char16_t character : sample) {
          const Font::Glyph glyph = font.GetGlyph(character);
          EXPECT_EQ(glyph.advance, SkScalarRoundToInt(font.Skia().getWidth(glyph.id))) << int{character};
        }
      }
    }
  }
  // At 900 a box 200 wide would end at 1100 on a screen of 1024, so it has to be moved to fit.
  GetHintBox().Show({900, 700}, 200, u"A hint that is long enough to take two lines");
  EXPECT_TRUE(Root().GetBounds().Contains(GetHintBox().GetElement().GetBounds()));
  EXPECT_THAT(TextsIn(GetHintBox().GetElement()), ElementsAre(u"A hint that is long enough to take two lines"));
  EXPECT_EQ(GetHintBox().GetElement().GetHeight(), 2 * 16 + 4 + 6);
  SaveScreenshot("scripts");
}

}  // namespace
}  // namespace ui
