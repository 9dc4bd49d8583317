/*
 * Puts the single widgets through pointer, key and focus input and checks their sizes, texts,
 * colours on the screen and reported events. Each test adds widgets to the fixture's page and acts
 * on them. Take() hands over the events gathered since its last call, so it also separates one
 * step from the next. The last test builds a whole form with AddRow and AddSetting and checks in
 * three situations that the screen, painted change by change, equals a full repaint.
 */
#include "tests/ui/widgets/widget_fixture.h"
#include "ui/widgets/background_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/check_box.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/drop_down_list.h"
#include "ui/widgets/edit_box.h"
#include "ui/widgets/grid_container.h"
#include "ui/widgets/labeled_value_control.h"
#include "ui/widgets/pointer_overlay_panel.h"
#include "ui/widgets/progress_line.h"
#include "ui/widgets/state_image_view.h"
#include "ui/widgets/static_text.h"
#include "ui/widgets/tree_node_container.h"
#include "ui/widgets/vertical_list_container.h"

namespace ui {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The widget is 200 by 30, so in positions relative to it x 100 is the middle.
constexpr Rect kBox = Rect::At({100, 100}, {200, 30});

TEST_F(WidgetTest, StaticTextTakesTheSizeOfItsText) {
  auto& text = AddText<CStaticText>(*page, Rect::Of({150, 0}), u"One line",
                                    {kAutoHeight, {Attribute::MinimumHeight, 40}, {Attribute::PaddingY, 2}});
  EXPECT_EQ(text.GetElement().GetHeight(), 40);
  text.ApplyAttributes({{Attribute::PaddingY, 10}});
  EXPECT_EQ(text.GetElement().GetHeight(), 40) << "a label lower than the minimum takes no padding";
  text.ApplyAttributes({{Attribute::PaddingY, 2}});
  text.SetValue(u"One\ntwo\nthree");
  // Three lines of 20, 4 more for the label, and the padding of 2 above and below give 68, which
  // is over the minimum of 40.
  EXPECT_EQ(text.GetElement().GetHeight(), 3 * 20 + 4 + 2 * 2);
  text.SetValue(u"");
  // An empty text takes no room at all; the minimum height counts only when there is something to
  // show.
  EXPECT_EQ(text.GetElement().GetHeight(), 0);
  EXPECT_FALSE(FindText(u"One\ntwo\nthree"));
}

TEST_F(WidgetTest, ButtonActsOnlyWhenItMay) {
  const struct {
    const char* name;
    AttributeRecord attribute;
    EnableState state;
    size_t activations;
  } kCases[] = {
      {"plain", kInteractive, EnableState::Normal, 1},
      {"disabled", kInteractive, EnableState::Disabled, 0},
      {"not interactive", {Attribute::Interactive, false}, EnableState::Normal, 0},
      {"by the focus alone", {Attribute::ActivateOnFocus, true}, EnableState::Normal, 1},
  };
  // The last case is not marked interactive: its one report comes from the focus that the click
  // gives it.
  for (const auto& c : kCases) {
    auto& button = Add<CButton>(*page, kBox, {c.attribute});
    button.SetEnableState(c.state);
    button.RegisterFocus();
    Click(button.GetElement());
    EXPECT_EQ(Take().size(), c.activations) << c.name;
    // All the buttons stand in kBox, so the old one has to go before the next can be clicked.
    button.GetElement().RemoveFromParent();
  }
}

TEST_F(WidgetTest, ButtonShowsItsStatesAndStaysMarkedWhenTheFocusLeavesItsList) {
  constexpr Color kFocus = 0xff0000f0;
  constexpr Color kHover = 0xff00f000;
  // The mark checked below comes from the list's attribute; the button itself asks for nothing of
  // the kind.
  auto& list = Add<CVerticalListContainer>(*page, kBox, {{Attribute::MarkLastFocused, true}});
  auto& button = Add<CButton>(list, Rect::Of({200, 30}),
                              {{Attribute::FocusedBackground, kFocus}, {Attribute::HoverBackground, kHover}});
  const Ref<Image> arrow = GetPointerElement().GetImage();
  const Point inside = CenterOf(button.GetElement());
  MoveTo(inside);
  EXPECT_EQ(ColorAt(inside), kHover);
  EXPECT_NE(GetPointerElement().GetImage(), arrow);
  // The pointer leaves first, so that the colour seen after Focus is the focus's own and not the
  // hover's.
  MoveTo({0, 0});
  EXPECT_EQ(ColorAt(inside), kPaper);
  Focus(button);
  EXPECT_EQ(ColorAt(inside), kFocus);
  // The new button is a child of the page and not of the list, so the focus leaves the list
  // altogether.
  Focus(Add<CButton>(*page, kBox.Moved({0, 100})));
  // The mark is the focus colour at an alpha of 0x14, that is 20 of 255 or about 8%.
  EXPECT_EQ(button.GetElement().GetBackgroundColor(), WithAlpha(kFocus, 0x14));

  MoveTo(inside);
  // The list goes while the pointer rests on its button. No pointer movement follows, so the
  // removal itself has to bring the arrow back.
  list.GetElement().RemoveFromParent();
  EXPECT_EQ(GetPointerElement().GetImage(), arrow);
}

TEST_F(WidgetTest, ACaptionThatIsTooLongShrinksAndIsThenCutShort) {
  auto& button = AddText<CButton>(*page, Rect::Of({120, 24}), u"Ok");
  // The first text has 20 characters and fits once its font is smaller; the second is longer and
  // is cut as well. The short one at the end shows that the font returns to 16 and does not stay
  // small.
  for (const char16_t* text : {u"Restore all defaults", u"Restore all the defaults of this page", u"Ok"}) {
    button.SetValue(text);
    // Looked up again for every text, so that the test does not depend on SetValue keeping the
    // same label.
    const auto& label = *OwnerAs<CTextLabel>(button.GetInnerContainer().GetFirstChild());
    EXPECT_LE(label.GetTextWidth(), 120);
    EXPECT_EQ(label.GetText().ends_with(u"..."), std::u16string_view(text).size() > 20);
    EXPECT_EQ(label.GetFontSize() == 16, label.GetText() == u"Ok");
  }
}

TEST_F(WidgetTest, CheckBoxAsksForTheOtherHalfAndDoesNotSwitchItself) {
  auto& box = Add<CCheckBox>(*page, kBox, {kInteractive});
  Set(box, ValueKind::Boolean, 1u);
  // The left half stands for on and reaches up to x 100. The box is on already, so this click asks
  // for nothing, while one pixel further right asks for 0.
  Click(At(box, {100, 15}));
  EXPECT_THAT(Take(), IsEmpty());
  Click(At(box, {101, 15}));
  EXPECT_THAT(Take(), ElementsAre(0));
  // The click only reports the wanted value. The box stays checked until its owner calls SetValue.
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(ColorAt(At(box, {15, 15})), kSelectionColor);

  box.SetValue(0u);
  // Enter has no half to go by and asks for the opposite of the present value, here 1.
  Press(fake::kEnter);
  EXPECT_THAT(Take(), ElementsAre(1));
  EXPECT_NE(ColorAt(At(box, {15, 15})), kSelectionColor);
}

TEST_F(WidgetTest, ValueRowTellsRemovingFromOpening) {
  auto& row = AddText<CLabeledValueControl>(*page, kBox, u"Fan speed");
  // The zone for removing is the last 22 pixels of the 200, so 177 is just outside it. A single
  // click there does nothing, and neither does Enter.
  Click(At(row, {177, 15}));
  Press(fake::kEnter);
  EXPECT_THAT(Take(), IsEmpty());
  Click(At(row, {178, 15}));
  DoubleClick(At(row, {50, 15}));
  Press(Scan::Delete);
  Press(Scan::F4);
  // 0 is the report for removing, by the click at 178 and by Delete; 3 is the one for opening, by
  // the double click and by F4.
  EXPECT_THAT(Take(), ElementsAre(0, 3, 0, 3));
}

// Without a theme, a widget's text is dark, and a frame that its style turns on is white, the accent under the focus
// and the pointer, over a faint white fill.
TEST_F(WidgetTest, WithoutAThemeWidgetsHaveThePlainColours) {
  // With no colours set, the widgets fall back on their own, which the numbers below spell out.
  SetWidgetColors({});
  const AttributeRecord kFramed[] = {{Attribute::FrameFill, true}, {Attribute::FrameStroke, true}};
  auto& text = AddText<CStaticText>(*page, kBox, u"Plain", {kInteractive, kFramed[0], kFramed[1]});
  Settle();
  constexpr int kInset = 3;
  // The frame's line is drawn just outside this rectangle: the box starts at 100, the inset moves
  // the left edge to 103, and the line is found at 102.
  const Rect frame = kBox.Grown(-kInset);
  const int middle = kBox.top + kBox.Height() / 2;
  EXPECT_EQ(ColorAt({frame.left - 1, middle}), kWhite);
  // A fifth of the way from the paper to white, in each channel.
  const Color fill = ColorAt({frame.right - 10, middle});
  for (const int shift : {0, 8, 16}) {
    const int paper = (kPaper >> shift) & 0xff;
    // 0x33 of 0xff is a fifth. The difference of 1 allows for rounding in the blending.
    EXPECT_NEAR((fill >> shift) & 0xff, paper + (0xff - paper) * 0x33 / 0xff, 1) << shift;
  }
  EXPECT_EQ(FindText(u"Plain")->GetForegroundColor(), 0xff404040);
  Focus(text);
  EXPECT_EQ(ColorAt({frame.left - 1, middle}), kAccentColor);

  // A white track with an orange bar; an orange frame round a light grey picture; orange major ticks and dark minor
  // ones and numbers on the dial.
  auto& line = Add<CProgressLine>(*page, Rect::At({20, 300}, {202, 8}));
  // Half of the 200 pixels inside the line makes a bar that ends near x 121, so x 50 is on the bar
  // and x 150 on the bare track.
  line.SetValue(uint64_t{50});
  auto& panel = page->GetInnerContainer().Add<CPointerOverlayPanel>([](Point) {});
  // The panel's frame lies around the given rectangle, so it is looked for at 399, one pixel to
  // the left of it.
  panel.Surround(Rect::At({400, 300}, {100, 50}));
  Add<CDialGauge>(*page, Rect::At({600, 300}, {200, 200}), {{Attribute::StartAngle, 0}, {Attribute::EndAngle, 360}});
  Settle();
  EXPECT_EQ(ColorAt({50, 304}), 0xfff08040);
  EXPECT_EQ(ColorAt({150, 304}), kWhite);
  EXPECT_EQ(ColorAt({399, 320}), 0xfff08040);
  EXPECT_EQ(ColorAt({450, 320}), 0xffefefef);
  // Collecting the colours of all the dial's pixels lets the test look for its ticks without
  // knowing where they are drawn.
  std::set<Color> dial;
  for (int y = 300; y < 500; ++y) {
    for (int x = 600; x < 800; ++x) dial.insert(ColorAt({x, y}));
  }
  EXPECT_TRUE(dial.contains(0xffd06515) && dial.contains(0xff404040));
  EXPECT_FALSE(dial.contains(kHoverOutlineColor)) << "the theme's minor ticks";
}

// The indicator shows only with both of its pictures, and lights over its zone, edges included.
TEST_F(WidgetTest, ValueRowLightsItsIndicatorOverItsZone) {
  auto& row = AddText<CLabeledValueControl>(*page, kBox, u"Fan speed",
                                            {{Attribute::IndicatorPicture, Picture::RemoveMark},
                                             {Attribute::HoverIndicatorPicture, Picture::RemoveMarkHover}});
  // This row has no pictures. It gets the pointer at the same places and must show neither picture
  // at any of them.
  auto& bare = AddText<CLabeledValueControl>(*page, kBox.Moved({0, 50}), u"Fan speed");
  const struct {
    Point at;
    bool lit;
  } kCases[] = {
      {{190, 15}, true},  {{195, 25}, true},  {{186, 11}, true},  {{185, 15}, false},
      {{196, 15}, false}, {{190, 10}, false}, {{190, 26}, false},
  };
  // The lit points reach from 186 to 195 across and from 11 to 25 down; each dark point lies one
  // pixel beyond one of these edges.
  for (const auto& [at, lit] : kCases) {
    MoveTo(At(row, at));
    EXPECT_NE(Showing(row, lit ? Picture::RemoveMarkHover : Picture::RemoveMark), nullptr) << at.x << ", " << at.y;
    MoveTo(At(bare, at));
    EXPECT_EQ(Showing(bare, Picture::RemoveMarkHover), nullptr);
    EXPECT_EQ(Showing(bare, Picture::RemoveMark), nullptr);
  }
  const CElement* indicator = Showing(bare, Picture::RemoveMark);
  EXPECT_EQ(indicator, nullptr);
  // The pointer is still over the row but outside the zone, so the ordinary picture is the one to
  // be found.
  MoveTo(At(row, {150, 15}));
  indicator = Showing(row, Picture::RemoveMark);
  ASSERT_NE(indicator, nullptr);
  // The picture's corner is one pixel up and to the left of the first point that lights it, 186,
  // 11.
  EXPECT_EQ(indicator->GetAbsolutePosition(), At(row, {185, 10}));
}

TEST_F(WidgetTest, ImageLaysItsHoverPictureOverWhenThePointerComesAndKeepsIt) {
  auto& image = Add<CStateImageView>(
      *page, kBox, {{Attribute::NormalPicture, Picture::AddMark}, {Attribute::HoverPicture, Picture::AddMarkHover}});
  const Point middle = CenterOf(image.GetElement());
  Settle();
  const Color normal = ColorAt(middle);
  EXPECT_NE(normal, kPaper);
  MoveTo(middle);
  EXPECT_EQ(ColorAt(middle), kAccentColor);
  // Leaving does not take the hover picture away; it stays until the attribute is cleared with 0
  // below.
  MoveTo({0, 0});
  EXPECT_EQ(ColorAt(middle), kAccentColor);
  image.ApplyAttributes({{Attribute::HoverPicture, 0}});
  Settle();
  EXPECT_EQ(ColorAt(middle), normal) << "a style without a hover picture takes it away";
}

// A page of settings as the setup builds it, for the eye and for the painter.
class FormTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    list = &Add<CVerticalListContainer>(*page, Rect::At({20, 20}, {620, 560}));
  }

  // A row of 606 has room for the margin of 12, the prompt's 350 and a setting's 236, which make
  // 598, so the two stand side by side. The prompt is at least as high as a setting, 34, and one
  // that wraps makes the row grow. The row is returned for the setting to be added to it.
  CWidget& AddRow(std::u16string prompt, EnableState state = EnableState::Normal) {
    auto& row = Add<CGridContainer>(*list, Rect::Of({606, 0}),
                                    {kAutoHeight,
                                     {Attribute::MarginLeft, 12},
                                     {Attribute::MarginTop, 4},
                                     {Attribute::CornerRadius, 6},
                                     {Attribute::FrameInset, 1},
                                     {Attribute::FocusedBackground, kFocusWashColor},
                                     {Attribute::HoverBackground, kHoverWashColor}});
    AddText<CStaticText>(
        row, Rect::Of({350, 0}), std::move(prompt),
        {kAutoHeight, {Attribute::MinimumHeight, 34}, {Attribute::TextVerticalAlign, Alignment::Center}})
        .SetEnableState(state);
    return row;
  }

  // The state goes to the prompt as well as to the widget, so that both halves of the row look
  // alike.
  template <typename T>
  T& AddSetting(std::u16string prompt, ValueKind kind, WidgetValue value, ValueDomainRecord domain,
                EnableState state = EnableState::Normal) {
    T& widget = Add<T>(AddRow(std::move(prompt), state), Rect::Of({236, 34}), {kInteractive});
    Set(widget, kind, std::move(value), std::move(domain));
    widget.SetEnableState(state);
    return widget;
  }

  CVerticalListContainer* list = nullptr;
};

TEST_F(FormTest, IsPaintedTheSameStepByStepAsAtOnce) {
  // The same group is built twice, so that every kind of setting is painted both enabled and
  // disabled.
  for (const EnableState state : {EnableState::Normal, EnableState::Disabled}) {
    AddSetting<CEditBox>(u"Base clock", ValueKind::Unsigned8, 100u, NumberRange{0, 255, 1}, state);
    AddSetting<CCheckBox>(u"Fast boot", ValueKind::Boolean, 1u, {}, state);
    AddSetting<CDropDownList>(u"Profile", ValueKind::Option, 1u, Options(3), state);
    Add<CBackgroundPanel>(*list, Rect::Of({606, 12}), {{Attribute::TextColor, kDisabledOutlineColor}});
  }
  AddSetting<CCheckBox>(u"Wake on LAN", ValueKind::Boolean, 0u, {});
  auto& name =
      AddSetting<CEditBox>(u"Name", ValueKind::Text, u"A name too long for the box it is in", TextLimits{0, 60});
  AddSetting<CDropDownList>(u"Device", ValueKind::Option, 0u,
                            OptionList{{u"A drive with a name that goes on and on and on"}});
  AddSetting<CDropDownList>(u"Policy", ValueKind::Option, 0u, OptionList{{u"a", u"b", u"[:R 06 R    ]Locked"}});
  auto& last = AddSetting<CDropDownList>(u"A prompt long enough that it has to be wrapped onto a second line",
                                         ValueKind::Option, 3u, Options(15));
  // With these there are 19 rows of at least 34, or 646 pixels, which is more than the list's 560,
  // so the list has something to scroll.
  for (int i = 0; i < 8; ++i) AddRow(Numbered(u"Fact", i));

  auto& tree = Add<CVerticalListContainer>(*page, Rect::At({670, 20}, {330, 200}));
  auto& branch = AddText<CTreeNodeContainer>(tree, {}, u"Processor", {kInteractive, {Attribute::Expandable, true}});
  auto& leaf = AddText<CTreeNodeContainer>(branch, {}, u"Cores", {kInteractive});
  auto& caches = AddText<CTreeNodeContainer>(branch, {}, u"Caches", {kInteractive, {Attribute::Expandable, true}});
  for (CWidget* node : {static_cast<CWidget*>(&branch), static_cast<CWidget*>(&leaf), static_cast<CWidget*>(&caches)}) {
    node->ApplyAttributes(kTreeNodePictures);
  }
  // The leaf has to be in view before the pointer can be put on it further down.
  branch.Expand();
  auto& favorite = AddText<CLabeledValueControl>(*page, Rect::At({670, 240}, {310, 24}), u"Base clock",
                                                 {{Attribute::IndicatorPicture, Picture::RemoveMark},
                                                  {Attribute::HoverIndicatorPicture, Picture::RemoveMarkHover}});
  const AttributeRecord kFramed[] = {{Attribute::FrameFill, true}, {Attribute::FrameStroke, true}};
  auto& ok = AddText<CButton>(*page, Rect::At({670, 290}, {130, 38}), u"Ok", {kFramed[0], kFramed[1]});
  AddText<CButton>(*page, Rect::At({810, 290}, {130, 38}), u"Cancel", {kFramed[0], kFramed[1]});
  // The width of 0 is only a start: FitToText makes the button as wide as its icon and text need.
  AddText<CButton>(*page, Rect::At({670, 340}, {0, 24}), u"With an icon",
                   {{Attribute::IconPlacement, IconPlacement::Left},
                    {Attribute::NormalIcon, Picture::AddMark},
                    {Attribute::IconSize, 12},
                    {Attribute::FitToText, true}});

  // The three situations follow one another on the same page: a focused edit box with the pointer
  // on a tree row, a focused button with the pointer on the value row, and an open popup. Whatever
  // one of them leaves unpainted shows up in the comparison of the next.
  Focus(name);
  MoveTo(At(leaf, {280, 10}));
  SaveScreenshot("widgets_form");
  EXPECT_TRUE(MatchesFullRepaint());
  Focus(ok);
  MoveTo(CenterOf(favorite.GetElement()));
  SaveScreenshot("widgets_button");
  EXPECT_TRUE(MatchesFullRepaint());
  Click(last.GetElement());
  // The option is looked up after the click, since it stands in the popup that the click opens.
  MoveTo(CenterOf(*FindText(u"Option 6")));
  SaveScreenshot("widgets_popup");
  EXPECT_TRUE(MatchesFullRepaint());
}

}  // namespace
}  // namespace ui
