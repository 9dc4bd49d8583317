/*
 * Changes element trees on a fake display and checks the pixels that come out, and how many were
 * copied to get them. The tests place elements, alter them, and then read single pixels through
 * Painted or the bounds of painted areas through InkIn. PixelsCopiedBy measures what one change
 * costs, while Monkey makes seeded random changes whose result is compared with a full repaint. A
 * change reaches the display when the fixture settles, so a plain ColorAt relies on an earlier
 * settle. The last test feeds DirtyRegion directly and needs no display.
 */
#include <random>

#include "resources/pictures/pictures.h"
#include "tests/ui/ui_fixture.h"
#include "ui/canvas.h"
#include "ui/dirty_region.h"
#include "ui/redraw_manager.h"
#include "ui/screen_scale.h"
#include "ui/skia_bridge.h"
#include "ui/styled_control.h"

namespace ui {
namespace {

using testing::ElementsAre;

constexpr Color kRed = 0xffff0000;
constexpr Color kGreen = 0xff00ff00;
constexpr Color kBlue = 0xff0000ff;
// Four rows of five, for red, green, blue and alpha out; the fifth entry of a row is a constant
// added to the sum. The first row takes its red from the blue that comes in, the third its blue
// from the red.
constexpr ColorMatrix kSwapRedAndBlue = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};

// An element whose drawing is a callback, so that a test can count the calls or change what is
// drawn between them. Callbacks here capture locals by reference, so those must live as long as
// drawing can still happen.
class CSketch final : public CControl {
 public:
  CSketch(CElement& parent, std::function<void(Canvas&)> draw) : CControl(parent), draw_(std::move(draw)) {}
  void Draw(Canvas& canvas) override { draw_(canvas); }

 private:
  std::function<void(Canvas&)> draw_;
};

// Sets the background even when none is given, so placing an element again without a colour makes
// it transparent. Returns the element so that calls can be chained.
CElement& Place(CElement& element, const Rect& bounds, Color background = kTransparent) {
  element.SetPosition(bounds.Origin());
  element.SetSize(bounds.GetSize());
  element.SetBackgroundColor(background);
  return element;
}

class PaintingTest : public UiTest {
 protected:
  Color Painted(Point position) {
    Settle();
    return ColorAt(position);
  }

  // The first Settle pays for whatever was pending before the counter is cleared, so the result is
  // the cost of the change alone.
  size_t PixelsCopiedBy(const std::function<void()>& change) {
    Settle();
    firmware.display.pixelsWritten = 0;
    change();
    Settle();
    return firmware.display.pixelsWritten;
  }
};

// Does random things to a tree of every kind of element.
class Monkey {
 public:
  explicit Monkey(unsigned seed) : random_(seed) {}

  void Act() {
    // References to elements that are gone have become null. They must go before anything below,
    // Grow included, dereferences an entry.
    std::erase(elements_, nullptr);
    // Below twelve live elements it does nothing but add, so the tree recovers after a removal
    // takes a whole branch with it.
    if (elements_.size() < 12) return Grow();
    CElement& element = *elements_[Below(elements_.size())];
    const std::function<void()> kActions[] = {
        [&] { Grow(); },
        [&] { element.RemoveFromParent(); },
        [&] {
          // From -60 to 199 across and -50 to 149 down: on a 256 x 192 screen elements hang over
          // the edges or lie wholly outside.
          element.SetPosition({Below(260) - 60, Below(200) - 50});
        },
        [&] {
          // A nudge of at most 4 pixels either way, so that the old and new bounds mostly overlap.
          element.SetPosition(element.GetPosition() + Point{Below(9) - 4, Below(9) - 4});
        },
        [&] { element.SetSize(Below(8) ? AnySize() : Size{}); },
        [&] { element.SetVisible(Below(3)); },
        [&] { element.BringToFront(); },
        [&] { element.SendToBack(); },
        [&] {
          // Naming the next sibling first swaps the two in the stacking order.
          if (CElement* next = element.GetNextSibling()) element.GetParent()->ReorderChildren({next, &element});
        },
        [&] { element.SetAlpha(Below(2) ? kOpaque : Below(256)); },
        [&] { element.SetBackgroundColor(AnyColor()); },
        [&] { element.SetClipChildren(Below(2)); },
        [&] { element.SetDirectImage(Below(3) == 0); },
        [&] { element.SetRotation(Below(2) ? 0 : Below(360)); },
        [&] {
          element.SetPivot({Below(40), Below(40)});
        },
        [&] { element.SetColorMatrix(Below(2) ? &kSwapRedAndBlue : nullptr); },
        [&] { element.SetGlowEnabled(Below(2)); },
        [&] { element.SetShowPicture(Below(2)); },
        [&] { element.SetChildOrigin(element.GetFirstChild()); },
        [&] { Relabel(*elements_[Below(elements_.size())]); },
        [&] { Relabel(element); },
        [&] { GetRedrawManager().MarkScreenDirty(); },
    };
    // Just one action runs in a call, so one that removes the element cannot leave another to use
    // it.
    kActions[Below(std::size(kActions))]();
  }

  // Gives 0 to limit - 1. The limit must not be 0, since it is a divisor.
  int Below(size_t limit) { return random_() % limit; }

 private:
  Size AnySize() { return {20 + Below(160), 20 + Below(120)}; }
  Color AnyColor() {
    // The repeated 0 makes half of the backgrounds transparent on average, a quarter translucent
    // and a quarter opaque.
    const uint8_t kAlphas[] = {0, 0, 0x60, kOpaque};
    const uint8_t alpha = kAlphas[Below(4)];
    return alpha ? WithAlpha(random_(), alpha) : kTransparent;
  }

  void Relabel(CElement& element) {
    const std::u16string_view kTexts[] = {u"", u"Jiggly", u"several words that wrap", u"\x1b[33mЁж 中文\nÅ"};
    // Elements that do not belong to a label are left as they are.
    if (auto* label = OwnerAs<CTextLabel>(&element)) label->SetText(kTexts[Below(std::size(kTexts))]);
  }

  void Grow() {
    // The root is the parent when nothing is tracked, and otherwise about one time in three; the
    // rest nest under a random element, which makes the tree deep as well as wide.
    CElement& parent = elements_.empty() || Below(3) == 0 ? GetRootElement() : *elements_[Below(elements_.size())];
    const int kind = Below(3);
    CElement& element = kind == 0   ? parent.AddChild()
                        : kind == 1 ? parent.Add<CTextLabel>().GetElement()
                                    : parent.Add<CStyledControl>(Point{4, 4}).GetElement();
    Place(element, Rect::At({Below(140) - 20, Below(100) - 20}, AnySize()), AnyColor());
    element.SetForegroundColor(WithAlpha(random_(), kOpaque));
    element.SetImageByResource(Picture::HandPointer);
    Relabel(element);
    elements_.push_back(&element);
  }

  std::mt19937 random_;
  std::vector<WeakRef<CElement>> elements_;
};

// Each seed starts with a new desktop. The first mismatch ends the test, and its message names the
// seed and the check to run again.
TEST_F(PaintingTest, AnySequenceOfChangesLeavesWhatAFullRepaintGives) {
  firmware.display.Offer({{256, 192}});
  for (unsigned seed = 0; seed < 5; ++seed) {
    OpenDesktop();
    Monkey monkey(seed);
    for (int check = 0; check < 100; ++check) {
      // Several frames between the checks, since each check also refreshes the caches.
      for (int frame = monkey.Below(3); frame >= 0; --frame) {
        for (int action = monkey.Below(3); action >= 0; --action) monkey.Act();
        MoveTo({monkey.Below(256), monkey.Below(192)});
      }
      ASSERT_TRUE(MatchesFullRepaint()) << "seed " << seed << ", check " << check;
    }
  }
}

TEST_F(PaintingTest, CopiesAndDrawsOnlyWhatChanged) {
  int draws = 0;
  CElement& page = Place(Root().Add<CSketch>([](Canvas&) {}).GetElement(), Root().GetBounds());
  CElement& sketch = page.Add<CSketch>([&](Canvas& canvas) {
                           ++draws;
                           canvas.FillRect({0, 0, 5, 5}, kRed);
                         })
                         .GetElement();
  Place(sketch, Rect::At({100, 100}, {200, 50}));
  auto& label = page.Add<CTextLabel>();
  Place(label.GetElement(), Rect::At({0, 300}, {1000, 40}));

  EXPECT_EQ(PixelsCopiedBy([&] { RunFor(1s); }), 0u);
  // The page's callback paints nothing, so drawing it again changes no pixel.
  EXPECT_EQ(PixelsCopiedBy([&] { page.Redraw(); }), 0u);
  // The pointer's picture, where it was and where it is; of its frame, just what it covers.
  const Rect arrow = GetPointerElement().GetImage()->GetInk();
  EXPECT_LT(arrow.Width() * arrow.Height(), 32 * 32);
  EXPECT_EQ(PixelsCopiedBy([&] { MoveTo({110, 110}); }), 2u * arrow.Width() * arrow.Height());
  EXPECT_EQ(PixelsCopiedBy([&] { sketch.SetX(100); }), 0u);
  // Moving a 200 wide sketch from 100 to 110 touches columns 100 to 309, copied as one area of 210
  // x 50 and not as two of 200 x 50.
  EXPECT_EQ(PixelsCopiedBy([&] { sketch.SetX(110); }), 210u * 50);
  // The label covers 1000 x 40 = 40000 pixels; a limit of 2000 shows that just the surroundings of
  // the text are copied.
  EXPECT_LT(PixelsCopiedBy([&] { label.SetText(u"12:00"); }), 2000u);
  EXPECT_EQ(PixelsCopiedBy([&] { label.SetText(u"12:00"); }), 0u);
  // All the moves above, the pointer's included, reused the picture from the first draw.
  EXPECT_EQ(draws, 1);

  // Out of sight it gives up its cache and is not drawn, however often it asks.
  for (const int x : {-500, 110}) {
    sketch.SetX(x);
    Settle();
    if (x < 0) sketch.Redraw();
    Settle();
  }
  // At -500 the right edge is at -300, so the Redraw there draws nothing. The return to 110 makes
  // the second draw.
  EXPECT_EQ(draws, 2);
}

TEST_F(PaintingTest, ThePointerLeavesNoTrail) {
  Root().SetBackgroundColor(kBlue);
  // Covers overlapping moves, such as (0, 0) to (5, 3), and the last corner, where a single pixel
  // of the pointer's area is on the screen.
  for (const Point position : {Point{0, 0}, {5, 3}, {1023, 767}, {1000, 20}, {300, 300}}) MoveTo(position);
  const Rect ink = InkIn(Root().GetBounds(), kBlue);
  // Without this, a pointer that was never drawn would pass the test too.
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(Rect::At({300, 300}, {32, 32}).Contains(ink));
}

TEST_F(PaintingTest, AlphaMultipliesDownTheTreeAndClippingCutsChildren) {
  CElement& parent = Place(Root().AddChild(), {0, 0, 100, 100});
  CElement& child = Place(parent.AddChild(), {50, 50, 150, 150}, kWhite);
  parent.SetAlpha(128);
  child.SetAlpha(128);
  EXPECT_EQ(child.GetEffectiveAlpha(), 64);
  // 128 * 128 / 255 is about 64, and white at 64 over black gives 0x40. The point lies outside the
  // parent, which ends at 100, so it also shows that children are not cut by default.
  EXPECT_EQ(Painted({120, 120}), 0xff404040);
  parent.SetClipChildren(true);
  // 100 is the first column and row outside the parent, and 99 below is the last inside.
  EXPECT_EQ(Painted({100, 100}), kBlack);
  EXPECT_EQ(Painted({99, 99}), 0xff404040);
}

TEST_F(PaintingTest, RotationTurnsTheSubtreeAboutThePivot) {
  CElement& needle = Place(Root().AddChild(), Rect::At({100, 100}, {60, 10}), kRed);
  Place(needle.AddChild(), Rect::At({60, 0}, {10, 10}), kGreen);
  needle.SetPivot({5, 5});
  // Puts the unturned needle on the screen first, so that the ink check below also proves that it
  // was wiped.
  Settle();
  needle.SetRotation(90);
  EXPECT_EQ(Painted({105, 150}), kRed);
  EXPECT_EQ(Painted({105, 165}), kGreen);
  // The pivot lies at (105, 105) on the screen. The needle reaches from 5 before it to 55 beyond,
  // and the child on to 65, so turned downwards they cover rows 100 to 169 in columns 100 to 109.
  EXPECT_EQ(InkIn({0, 0, 300, 300}, kBlack), Rect::At({100, 100}, {10, 70}));
}

TEST_F(PaintingTest, ADirectImageFadesAsOnePictureAndFollowsItsChildren) {
  CElement& group = Place(Root().AddChild(), {10, 10, 110, 110}, kRed);
  CElement& child = Place(group.AddChild(), {50, 50, 150, 150}, kGreen);
  group.SetDirectImage(true);
  group.SetAlpha(128);
  // The child covers the group in the picture before the whole is faded, so green comes out at 128
  // = 0x80. Fading the two separately would let some red through.
  EXPECT_EQ(Painted({100, 100}), 0xff008000) << "no red shines through";
  // The child reaches to 160 on the screen, but the group's picture ends at 110 and cuts it there.
  EXPECT_EQ(Painted({120, 120}), kBlack);
  child.SetBackgroundColor(kBlue);
  EXPECT_EQ(Painted({100, 100}), 0xff000080);
}

// Marking a part dirty adds nothing then, but a picture made of the changed element's group must still be made again.
TEST_F(PaintingTest, AChangeWhileTheWholeScreenIsDueReachesTheGroupsThatHoldIt) {
  CElement& group = Place(Root().AddChild(), {10, 10, 110, 110}, kRed);
  CElement& child = Place(group.AddChild(), {50, 50, 60, 60}, kGreen);
  group.SetDirectImage(true);
  CElement& needle = Place(Root().AddChild(), Rect::At({200, 100}, {60, 10}), kRed);
  CElement& tip = Place(needle.AddChild(), Rect::At({50, 0}, {10, 10}), kGreen);
  needle.SetPivot({5, 5});
  needle.SetRotation(90);
  // These two reads make the pictures of both groups, so that there is something to go stale
  // later.
  EXPECT_EQ(Painted({65, 65}), kGreen);
  EXPECT_EQ(Painted({205, 155}), kGreen);

  // Must come before the moves: the case tested is a change made while the whole screen is already
  // dirty.
  GetRedrawManager().MarkScreenDirty();
  child.SetPosition({20, 20});
  tip.SetPosition({40, 0});
  EXPECT_EQ(Painted({65, 65}), kRed);
  EXPECT_EQ(Painted({35, 35}), kGreen);
  // The tip started 45 to 55 from the pivot, which is rows 150 to 159 after the turn. Ten less
  // puts it in rows 140 to 149.
  EXPECT_EQ(Painted({205, 155}), kRed);
  EXPECT_EQ(Painted({205, 145}), kGreen);
  EXPECT_TRUE(MatchesFullRepaint());
}

TEST_F(PaintingTest, ColorMatrixScaleAndKeptContent) {
  Rect next = {0, 0, 10, 10};
  CElement& element = Root().Add<CSketch>([&](Canvas& canvas) { canvas.FillRect(next, kRed); }).GetElement();
  Place(element, {0, 0, 100, 100}).SetColorMatrix(&kSwapRedAndBlue);
  EXPECT_EQ(Painted({5, 5}), kBlue);

  element.SetColorMatrix(nullptr);
  element.SetScale(2.0f);
  // Scaled by 2, the 10 x 10 square covers 0 to 19, so this is its last pixel.
  EXPECT_EQ(Painted({19, 19}), kRed);

  element.SetKeepCacheContent(true);
  next = {40, 40, 50, 50};
  element.Redraw();
  EXPECT_EQ(Painted({99, 99}), kRed);
  // The second draw filled just {40, 40, 50, 50}, shown at 80 to 99. The first square is still
  // there because the kept cache is not cleared before drawing.
  EXPECT_EQ(Painted({19, 19}), kRed);
}

TEST_F(PaintingTest, OnlyWhatIsWhollyOpaqueHidesWhatLiesBehindIt) {
  struct Front {
    const char* what;
    Color background;
    uint8_t alpha;
    bool hides;
  };
  const Front kFronts[] = {
      {"opaque", kRed, kOpaque, true},
      {"faded", kRed, 128, false},
      {"a translucent colour", WithAlpha(kRed, 128), kOpaque, false},
  };
  for (const Front& front : kFronts) {
    OpenDesktop();
    // The back shows around the front on three sides, so what is left of it is not one rectangle.
    Place(Root().AddChild(), {100, 100, 300, 300}, kGreen);
    Place(Root().AddChild(), {150, 0, 250, 250}, front.background).SetAlpha(front.alpha);
    const Color middle = Painted({200, 200});
    if (front.hides) {
      EXPECT_EQ(middle, kRed);
    } else {
      // Leaves the green channel alone: kGreen has full alpha as well, which the second mask
      // removes.
      EXPECT_NE(middle & kGreen & 0xffffff, 0u) << front.what << ": the back shows through";
    }
    for (const Point beside : {Point{120, 200}, {280, 200}, {200, 280}, {120, 120}}) {
      EXPECT_EQ(ColorAt(beside), kGreen) << front.what;
    }
  }
}

TEST_F(PaintingTest, AStoredPictureIsReadWhenItIsFirstShown) {
  int reads = 0;
  const Ref<Image> picture = Image::Later({4, 4}, Image::Opacity::MayBeTranslucent, [&reads](const Image& image) {
    ++reads;
    return PixmapOf(image).erase(kGreen);
  });
  CElement& panel = Place(Root().AddChild(), {0, 0, 100, 100});
  CElement& view = Place(panel.AddChild(), {10, 10, 50, 50});
  view.SetImage(picture);
  view.SetShowPicture(true);
  panel.SetVisible(false);
  EXPECT_EQ(Painted({20, 20}), kBlack);
  EXPECT_EQ(picture->GetSize(), (Size{4, 4}));
  // Asking for the size did not read the picture, and neither did a pass with its panel hidden.
  EXPECT_EQ(reads, 0);

  panel.SetVisible(true);
  EXPECT_EQ(Painted({20, 20}), kGreen);
  view.SetX(12);
  EXPECT_EQ(Painted({20, 20}), kGreen);
  // The move repainted the view from the picture already read.
  EXPECT_EQ(reads, 1);
}

TEST_F(PaintingTest, ABlurredBackgroundIsBlurredOnceAndGoesWithItsElement) {
  firmware.display.Offer({{200, 100}});
  OpenDesktop();
  Place(Root().AddChild(), {0, 0, 50, 100}, kWhite);
  CElement& dialog = Place(Root().AddChild(), {150, 0, 200, 20}, kRed);
  Settle();
  dialog.SetBlurBackground(true);
  // Ends at 120, where the pointer's 32 x 32 area is clear of the pixels read below. At 40 it
  // would reach over (50, 50).
  for (const int x : {30, 40, 120}) MoveTo({x, 40});
  EXPECT_EQ(Painted({0, 0}), kWhite);
  // The blur averages columns 40 to 60, of which 40 to 49 are white: 255 * 10 / 21 is about 121,
  // or 0x79.
  EXPECT_EQ(Painted({50, 50}), 0xff797979) << "10 white pixels of 21";
  EXPECT_EQ(Painted({150, 19}), kRed);
  dialog.SetVisible(false);
  EXPECT_EQ(Painted({50, 50}), kBlack);
}

TEST_F(PaintingTest, ABlurReadsWhatLiesBehindItEvenWhereAnOpaqueElementInFrontHidesIt) {
  firmware.display.Offer({{200, 100}});
  OpenDesktop();
  Place(Root().AddChild(), {0, 0, 50, 100}, kWhite);
  CElement& dialog = Place(Root().AddChild(), {150, 0, 200, 20}, kRed);
  // Added after the dialog, so it lies in front of it and stays sharp itself.
  Place(Root().AddChild(), {30, 0, 50, 100}, kBlue);
  Settle();
  dialog.SetBlurBackground(true);
  EXPECT_EQ(Painted({40, 50}), kBlue);
  EXPECT_EQ(Painted({50, 50}), 0xff797979) << "the 10 white pixels under the blue one are blurred too";
}

TEST_F(PaintingTest, AStyledFrameHasFillBorderAndAGlowOnlyOutside) {
  const FrameStyle style{.fillColor = kBlue, .borderColor = kWhite, .glowColor = kGreen};
  auto& control = Root().Add<CStyledControl>(CStyledControl::kDefaultPadding, style);
  Place(control.GetElement(), {0, 0, 200, 100}).SetGlowEnabled(true);
  EXPECT_EQ(control.GetContent().GetBounds(), Rect::At({30, 30}, {140, 40}));
  // Glow, border, then fill: the fill covers the whole shape, and the border runs along its outside.
  EXPECT_EQ(Painted({100, 50}), kBlue);
  EXPECT_EQ(Painted({100, 10}), kBlue);
  EXPECT_EQ(Painted({100, 9}), kWhite);
  EXPECT_EQ(Painted({10, 50}), kBlue);
  EXPECT_EQ(Painted({9, 50}), kWhite);
  // Colours compare as numbers here. Over black the glow has just a green part, so the larger
  // number is the brighter one.
  EXPECT_GT(Painted({100, 8}), Painted({100, 3}));
  EXPECT_GT(Painted({100, 3}), kBlack);
  control.GetElement().SetFillEnabled(false);
  // With the fill off, a glow that ran under the shape would show here.
  EXPECT_EQ(Painted({100, 50}), kBlack);
}

TEST_F(PaintingTest, ShapesLandOnThePixelsNamed) {
  const auto draw = [](Canvas& canvas) {
    constexpr Color kColors[] = {kRed, kBlue};
    canvas.FillGradient({10, 0, 110, 10}, kColors, GradientDirection::Horizontal);
    canvas.DrawLine({10, 20}, {50, 20}, kGreen);
    canvas.FillCircle({30, 50}, 5.5f, kWhite);
    canvas.DrawText(u"H", {10, 90}, 18, kWhite);
  };
  Place(Root().Add<CSketch>(draw).GetElement(), {0, 0, 200, 100});
  // Colours are taken at pixel centres: half a pixel into 100 is 0.5%, about 1 step of 255, so
  // neither end is a pure colour.
  EXPECT_EQ(Painted({10, 9}), 0xfffe0001);
  EXPECT_EQ(Painted({109, 0}), 0xff0100fe);
  EXPECT_EQ(Painted({30, 20}), kGreen);
  // The line includes both of its end points, so x runs from 10 to 50, and the right edge of the
  // bounds, being exclusive, is 51.
  EXPECT_EQ(InkIn({0, 10, 200, 30}, kBlack), (Rect{10, 20, 51, 21}));
  // A radius of 5.5 about the centre of pixel (30, 50) spans 11 pixels, 25 to 35.
  EXPECT_EQ(InkIn({0, 30, 200, 70}, kBlack), (Rect{25, 45, 36, 56}));
  // The y given for text is its baseline, on which the H stands.
  EXPECT_EQ(InkIn({0, 70, 200, 100}, kBlack).bottom, 90);
}

TEST_F(PaintingTest, SurvivesRunningOutOfMemoryAndMissingPictures) {
  imageFiles.Uninstall();
  OpenDesktop();
  firmware.pool.sizeLimit = 1000;
  // Gives back spare memory, which could otherwise serve requests despite the new limit. The 200 x
  // 200 element alone would need 160000 bytes for its pixels.
  Image::FreeSpareMemory();
  Place(Root().Add<CStyledControl>().GetElement(), {0, 0, 200, 200}, kRed);
  EXPECT_EQ(Painted({100, 100}), kRed);
  CloseDesktop();
  // Qualified because the fixture's own OpenDesktop has the same name and asserts success.
  EXPECT_EQ(ui::OpenDesktop(firmware.display.protocol()), Status::OutOfResources);
}

TEST(DirtyRegionTest, MergesUntilDisjointAndOverflowsToTheScreen) {
  constexpr Rect kScreen = {0, 0, 1000, 100};
  DirtyRegion region;
  // The last overlaps only the second, but their union reaches the first.
  for (const Rect& area : {Rect{20, 0, 30, 10}, {0, 0, 10, 30}, {40, 0, 50, 10}, {-5, 20, 25, 30}, {0, 100, 9, 109}}) {
    region.Add(area, kScreen);
  }
  // The fourth area is cut to {0, 20, 25, 30} and joins the second as {0, 0, 25, 30}, which now
  // overlaps the first and grows to {0, 0, 30, 30}. The fifth starts below the screen and is
  // dropped.
  EXPECT_THAT(region.Take(), ElementsAre(Rect{40, 0, 50, 10}, Rect{0, 0, 30, 30}));
  // These 41 areas touch without overlapping, so they do not merge, and their number makes the
  // region fall back to the whole screen. Take emptied it before.
  for (int index = 0; index <= 40; ++index) region.Add(Rect::At({index * 10, 0}, {10, 10}), kScreen);
  EXPECT_THAT(region.Take(), ElementsAre(kScreen));
}

}  // namespace
}  // namespace ui
