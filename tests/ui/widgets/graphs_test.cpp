// The widgets that show a value as a picture, and the pictures that move.
#include <random>

#include <gmock/gmock.h>

#include "resources/pictures/pictures.h"
#include "tests/ui/widgets/widget_fixture.h"
#include "ui/imaging/image_cache.h"
#include "ui/widgets/animated_image.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/dual_view_button.h"
#include "ui/widgets/fan_curve_graph.h"
#include "ui/widgets/mini_graph.h"
#include "ui/widgets/progress_line.h"
#include "ui/widgets/sliding_image.h"

namespace ui {
namespace {

using testing::ElementsAre;

// The graph's corner at 100, 100 plus the PlotX and PlotY of 10; the points of a curve count from
// here.
constexpr Point kPlotOrigin = {110, 110};
// From left to right x never falls and y never rises. Since y counts downward, 0 is full power.
constexpr PlotCurve kCurve = {{{50, 220}, {150, 180}, {297, 120}, {400, 60}, {495, 0}}};

class FanCurveTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    graph =
        &Add<CFanCurveGraph>(*page, Rect::At({100, 100}, {515, 266}), {{Attribute::PlotX, 10}, {Attribute::PlotY, 10}});
    // The points can be dragged and restored in the Manual preset only, so the fixture starts in
    // it.
    FanPlot plot = {.preset = FanPreset::Manual};
    plot.curves.fill(kCurve);
    graph->SetFanPlot(plot);
    Settle();
  }

  // Starts from where the point is now and not from kCurve, so it still grips a point that an
  // earlier step has moved.
  void DragPoint(size_t index, Point to) { Drag(kPlotOrigin + graph->GetPoints()[index], kPlotOrigin + to); }

  CFanCurveGraph* graph = nullptr;
};

// A moved point keeps a gap to its inner neighbors but may share the x of an end point, and the
// end points stay put. Moving point 2 to 100, 200 stops it at x 173, 23 past point 1, and as 200
// is below point 1's 180, point 1 goes down to 200 with it.
TEST_F(FanCurveTest, PointsStopShortOfTheirNeighborsAndPushThemUpOrDown) {
  const struct {
    size_t index;
    Point to;
    std::array<Point, 3> inner;
  } kCases[] = {
      {1, {297, 180}, {{{272, 180}, {297, 120}, {400, 60}}}},  {1, {0, 250}, {{{50, 220}, {297, 120}, {400, 60}}}},
      {2, {100, 200}, {{{150, 200}, {173, 200}, {400, 60}}}},  {2, {450, 30}, {{{150, 180}, {376, 30}, {400, 30}}}},
      {3, {600, 240}, {{{150, 220}, {297, 220}, {495, 220}}}},
  };
  for (const auto& [index, to, inner] : kCases) {
    // A move can shift the neighbors too, so each case needs the whole curve put back.
    graph->SetPoints(kCurve);
    graph->MovePoint(index, to);
    EXPECT_THAT(graph->GetPoints(), ElementsAre(kCurve[0], inner[0], inner[1], inner[2], kCurve[4]));
  }
}

TEST_F(FanCurveTest, NoSequenceOfMovesBringsThePointsOutOfOrder) {
  std::mt19937 random(1);
  // Points 1 and 2 start on one spot with point 3 only 5 further right, so there is no room for
  // the usual gap between them.
  graph->SetPoints({{{50, 220}, {490, 9}, {490, 9}, {495, 9}, {495, 0}}});
  for (int move = 0; move < 300; ++move) {
    // The targets run from -100 to 599 across and from -100 to 299 down, past the curve on all
    // sides, and the index takes in the end points.
    graph->MovePoint(random() % 5, {int(random() % 700) - 100, int(random() % 400) - 100});
    const PlotCurve& points = graph->GetPoints();
    for (size_t i = 1; i < points.size(); ++i) {
      ASSERT_TRUE(points[i - 1].x <= points[i].x && points[i - 1].y >= points[i].y) << "move " << move;
    }
  }
}

TEST_F(FanCurveTest, ADragShowsTheTooltipAndCanBeUndoneOnlyInTheManualPreset) {
  MoveTo(kPlotOrigin + kCurve[3]);
  ButtonDown();
  // The target lies outside the plot, so the point stops at 495, 0, which the tooltip gives as 100
  // degrees and 100%.
  MoveTo(kPlotOrigin + Point{520, -20});
  EXPECT_THAT(TextsIn(GetHintBox().GetElement()), ElementsAre(u"Temperature: 100°C\nFan Power Duty: 100%"));
  ButtonUp();
  EXPECT_FALSE(GetHintBox().GetElement().IsVisible());
  EXPECT_EQ(Take().size(), 1u);
  EXPECT_TRUE(graph->IsModified());

  // Under the Silent preset neither the restore nor the drag changes anything: point 3 stays at
  // 495, 0, where the first drag left it, and point 1 does not move.
  graph->SetEditMode(FanPreset::Silent);
  graph->RestorePoints();
  DragPoint(1, {100, 100});
  EXPECT_THAT(graph->GetPoints(), ElementsAre(kCurve[0], kCurve[1], kCurve[2], Point{495, 0}, kCurve[4]));
  // The curve also runs level to the left of its first point, which is at x 50.
  EXPECT_EQ(ColorAt(kPlotOrigin + Point{25, 220}), kAccentColor);

  graph->SetEditMode(FanPreset::Manual);
  graph->RestorePoints();
  EXPECT_EQ(graph->GetPoints(), kCurve);
  EXPECT_FALSE(graph->IsModified());
}

using GraphTest = WidgetTest;

TEST_F(GraphTest, TheProgressLineNeitherWrapsNorPassesItsEnd) {
  auto& line = Add<CProgressLine>(*page, Rect::Of({202, 8}));
  // The bar has at most the line's width less 2, here 200. A bare number is a percentage, and so
  // is the first number of a Progress whose total is 0: 30 gives 60. A third is cut from 66.67 to
  // 66, and values past the end stop at 200. The large values would come out wrong in 32-bit
  // arithmetic.
  const std::pair<WidgetValue, int> kCases[] = {
      {uint64_t{50}, 100},      {Progress{1, 3}, 66},  {Progress{30, 0}, 60},
      {uint64_t{1} << 32, 200}, {Progress{7, 3}, 200}, {Progress{0x60000000, 0xC0000000}, 100},
  };
  for (const auto& [value, width] : kCases) {
    line.SetValue(value);
    EXPECT_EQ(line.GetBar().GetWidth(), width);
  }
}

// A stub until a value comes; a new width stretches the bar over the track until the next value.
TEST_F(GraphTest, TheProgressLineIsAStubUntilItsValueAndALineAfterANewWidth) {
  auto& line = page->GetInnerContainer().Add<CProgressLine>();
  line.ApplyAttributes({{Attribute::Height, 8}});
  // The steps share one line, so each starts from the width that the one before left. A stretched
  // bar is the width less 1, and a bar set by a value is measured against the width less 2: a
  // third of 100 is 33.
  const struct {
    std::function<void()> step;
    int width;
  } kSteps[] = {
      {[] {}, 2},
      {[&] {
         line.ApplyAttributes({{Attribute::Width, 202}});
       },
       201},
      {[&] { line.SetValue(uint64_t{50}); }, 100},
      {[&] {
         line.ApplyAttributes({{Attribute::Width, 102}});
       },
       101},
      {[&] {
         line.SetValue(Progress{1, 3});
       },
       33},
      {[&] { line.SetValue({}); }, 33},
      {[&] {
         line.ApplyAttributes({{Attribute::Height, 12}});
       },
       33},
  };
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    kSteps[i].step();
    EXPECT_EQ(line.GetBar().GetWidth(), kSteps[i].width) << "step " << i;
  }
  // The bar follows a new height at once, 12 less 2, without waiting for a value.
  EXPECT_EQ(line.GetBar().GetHeight(), 10);
}

TEST_F(GraphTest, SamplesEnterAtTheRightAndStayInsideTheGraph) {
  const Rect area = Rect::At({100, 100}, {50, 80});
  auto& graph = Add<CMiniGraph>(*page, area);
  // These older samples are pushed left by the later ones and are cut to the graph's full height
  // of 80; the samples of 50 reach half of it.
  for (int i = 0; i < 10; ++i) graph.AppendSample(5000);
  for (int i = 0; i < 20; ++i) graph.AppendSample(50);
  Settle();
  EXPECT_EQ(InkIn({124, 0, 127, 300}, kPaper), (Rect{124, 100, 127, 180}));
  EXPECT_EQ(InkIn({140, 0, 145, 300}, kPaper), (Rect{140, 140, 145, 180}));
  // The area stops one row above the graph's bottom at 180, so ink in that last row does not
  // count.
  EXPECT_TRUE(InkIn({100, 0, 115, 179}, kPaper).IsEmpty());
}

TEST_F(GraphTest, TheNeedleCrossesTheArcOfTheDial) {
  auto& dial = Add<CDialGauge>(*page, Rect::Of({200, 200}));
  Settle();
  EXPECT_EQ(dial.GetNeedleAngle(), 90);
  dial.ApplyAttributes({{Attribute::StartAngle, 45}, {Attribute::EndAngle, 315}});
  Set(dial, ValueKind::Unsigned16, uint64_t{900});
  // The needle's angle is the arc's angle plus 90, so the end of the arc at 315 gives 405.
  EXPECT_EQ(dial.GetNeedleAngle(), 405);
  EXPECT_THAT(TextsIn(dial.GetElement()), ElementsAre(u"900"));
}

TEST_F(GraphTest, AnAnimatedImageGoesRoundItsFramesAndComesToRestUpright) {
  auto& image = Add<CAnimatedImage>(*page, Rect::Of({31, 31}));
  const CElement& picture = *image.GetElement().GetLastChild();
  const auto step = [&] {
    firmware.clock.Advance(33ms);
    Settle();
  };
  uint64_t steps = 0;
  image.SetStepCallback([&](uint64_t count) { steps = count; });
  image.SetFrameInterval(FrameInterval::SlowFan);
  image.SetRunning(true);
  for (int i = 0; i < 9; ++i) step();
  EXPECT_EQ(picture.GetImage(), GetImageByResource(Picture::SlowFan));
  step();
  EXPECT_EQ(picture.GetImage(), GetImageByResource({kUiImageFile, 1854}));
  EXPECT_EQ(steps, 10u);

  image.SetSpinningPicture(Picture::StillFan);
  // The new picture takes up the turn at once, before another step.
  EXPECT_EQ(picture.GetRotation(), 240);
  image.SetRunning(false);
  step();
  EXPECT_EQ(picture.GetRotation(), 0);
}

TEST_F(GraphTest, AnAnimatedImageStepsAtTheIntervalOfItsModeNumber) {
  auto& image = Add<CAnimatedImage>(*page, Rect::Of({31, 31}));
  uint64_t steps = 0;
  image.SetStepCallback([&](uint64_t count) { steps = count; });
  const std::pair<uint8_t, std::chrono::milliseconds> kModes[] = {
      {0, 33ms}, {1, 33ms}, {2, 33ms}, {3, 33ms}, {4, 500ms}, {5, 62ms}, {7, 62ms} /* unchanged */,
  };
  for (const auto& [mode, interval] : kModes) {
    // Starting each round from Steady shows what mode 7 does: it leaves Steady's 62 ms in place.
    image.SetFrameInterval(FrameInterval::Steady);
    image.SetFrameInterval(static_cast<FrameInterval>(mode));
    image.SetRunning(true);
    RunFor(interval - 1ms);
    EXPECT_EQ(steps, 0u) << int(mode);
    RunFor(1ms);
    EXPECT_EQ(steps, 1u) << int(mode);
    image.SetRunning(false);
    // The image counts anew in each run, but this copy would keep the old count until the next
    // callback.
    steps = 0;
  }
}

TEST_F(GraphTest, ASlideEndsOnTheNewPictureAloneAlsoWhenAnotherCutsIn) {
  auto& image = Add<CSlidingImage>(*page, Rect::Of({18, 18}), {{Attribute::NormalPicture, Picture::TickBox}});
  Settle();
  const std::vector<Color> first = Screen();
  for (const bool grows : {false, true}) {
    image.SetGrowMode(grows);
    for (const Picture picture : {Picture::TickedBox, Picture::TickBox}) {
      // In the second round of this loop the new slide starts 200 ms into the first, before that
      // one has ended.
      image.SetImageId(picture);
      image.StartSlide();
      RunFor(200ms);
      EXPECT_TRUE(Screen() != first);
    }
    FinishAnimations();
    EXPECT_TRUE(Screen() == first);
  }
}

TEST_F(GraphTest, TheTwoStateButtonLeavesItsStateToItsOwner) {
  auto& button = Add<CDualViewButton>(*page, Rect::Of({18, 18}), {kInteractive});
  Click(button.GetElement());
  Type(u"\r");
  // The pointer leaves the button so that the colours read next show its state and not the hover.
  MoveTo({300, 300});
  EXPECT_EQ(Take().size(), 2u);
  EXPECT_EQ(ColorAt({5, 5}), kPaper);
  button.SetOn(true);
  Settle();
  EXPECT_EQ(ColorAt({5, 5}), kAccentColor);
  EXPECT_EQ(ColorAt({0, 9}), kWhite);
}

}  // namespace
}  // namespace ui
