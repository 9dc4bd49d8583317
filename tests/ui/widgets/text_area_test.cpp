/*
 * Types into a multi-line text area and checks caret movement, the limits on length and lines, and
 * that the text is reported when the focus leaves.
 */
#include "ui/widgets/text_area.h"

#include "tests/ui/widgets/widget_fixture.h"

namespace ui {
namespace {

class TextAreaTest : public WidgetTest {
 protected:
  CTextArea& AddArea(std::u16string text, size_t maximum) {
    auto& area = Add<CTextArea>(*page, Rect::Of({300, 420}), {kInteractive});
    Set(area, ValueKind::Text, std::move(text), TextLimits{0, maximum});
    Focus(area);
    return area;
  }

  FakeWidgetHost& host = Seam<IWidgetHost>::Bind<FakeWidgetHost>();
};

TEST_F(TextAreaTest, EditsAtTheCaretAndReportsTheTextWhenLeft) {
  CTextArea& area = AddArea(u"123\n456", 10);
  // The caret starts at 0, so Up does nothing, Right goes behind "1" and Down behind "4".
  Press(Scan::Up);
  Press(Scan::Right);
  Press(Scan::Down);
  Type(u"x\r");
  EXPECT_EQ(area.GetText(), u"123\n4x\n56");
  Click({280, 10});
  // Backspace leaves 8 characters, "y" and "z" fill the maximum of 10, and "!" is refused.
  Type(u"\byz!");
  EXPECT_TRUE(events.empty());
  GetFocusManager().DropFocus(area.GetElement());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<std::u16string>(events[0].value), u"12yz\n4x\n56");
}

TEST_F(TextAreaTest, RefusesATenthLineAndUndoesOnlyInsertions) {
  CTextArea& area = AddArea(u"", 100);
  Type(u"1\r2\r3\r4\r5\r6\r7\r8\r9\r");
  EXPECT_EQ(area.GetText(), u"1\n2\n3\n4\n5\n6\n7\n8\n9");
  EXPECT_EQ(host.lineLimits, 1);

  // These 21 lines exceed the limit, yet a deletion must still work and not count as a refusal.
  area.SetValue(std::u16string(20, u'\n'));
  Press(Scan::Left);
  Type(u"\b");
  EXPECT_EQ(area.GetText().size(), 19u);
  EXPECT_EQ(host.lineLimits, 1);
}

}  // namespace
}  // namespace ui
