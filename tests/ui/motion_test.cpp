/*
 * Drives timers, animations and drags by the fake clock and checks exact values. RunFor lets the
 * application run for a while, whereas Skip jumps ahead and makes a single pass, which shows what
 * happens when passes come late. The drag tests move transparent handles made by AddHandle with
 * the fixture's pointer helpers and read the element's position or size afterwards.
 */
#include "tests/ui/ui_fixture.h"
#include "uefi/scope.h"
#include "ui/animation/animation.h"
#include "ui/styled_control.h"
#include "ui/timer.h"

namespace ui {
namespace {

using testing::ElementsAre;

class MotionTest : public UiTest {
 protected:
  // One pass after that much time.
  void Skip(Milliseconds time) {
    firmware.clock.Advance(time);
    // With polling free of charge the clock stands still during the pass, so a step sees exactly
    // the time that was skipped. The old cost returns afterwards.
    const ScopedValue instant(firmware.clock.pollCost, 0us);
    GetApplication().RunPass(CApplication::Loop::Main);
  }

  // The handle draws neither fill nor stroke but accepts the pointer. Bounds are edges, and the
  // handle stays in the root until the test removes it.
  static CStyledControl& AddHandle(PressAction action, const Rect& bounds) {
    auto& control = Root().Add<CStyledControl>();
    control.SetPressAction(action);
    CElement& element = control.GetElement();
    element.SetFillEnabled(false);
    element.SetStrokeEnabled(false);
    element.SetAcceptsPointer(true);
    element.SetPosition(bounds.Origin());
    element.SetSize(bounds.GetSize());
    return control;
  }
};

TEST_F(MotionTest, TimersKeepTheirPeriodWithoutCatchingUp) {
  int ticks = 0;
  CTimer timer;
  timer.Start(100, [&] { ++ticks; });
  RunFor(990ms);
  EXPECT_EQ(ticks, 9);
  // The clock goes from 990 to 1550 ms, past six due times, yet the timer ticks once. The next
  // tick is due at 1600, on the old beat: nothing at 1590, one at 1600.
  Skip(560ms);
  Skip(40ms);
  EXPECT_EQ(ticks, 10);
  Skip(10ms);
  EXPECT_EQ(ticks, 11);
  timer.Stop();
  RunFor(1s);
  EXPECT_EQ(ticks, 11);
}

TEST_F(MotionTest, ATimerMayOpenADialogAndDestroyTimers) {
  int calls = 0;
  auto first = std::make_unique<CTimer>();
  auto second = std::make_unique<CTimer>();
  // The second timer is due in the same pass and must not fire once destroyed. The first must not
  // fire again while its own callback waits in the modal loop, or calls would exceed 1. The
  // callback still runs after first.reset(), so it has to outlive its timer.
  first->Start(100, [&] {
    second.reset();
    GetApplication().RunModalEventLoop();
    first.reset();
    ++calls;
  });
  second->Start(100, [&] { ADD_FAILURE(); });
  WhenWaiting([&] {
    RunFor(1s);
    GetApplication().QuitModalLoop();
  });
  RunFor(300ms);
  EXPECT_EQ(calls, 1);
}

TEST_F(MotionTest, AnimationsReportTheirCourse) {
  // Each course is five passes of 50 ms, with values cut to whole percent. A run of 80 ms shows 50
  // / 80 as 62, then 100; the 20 ms left over are dropped, so the way back starts with 37. A delay
  // of 125 ms gives 25 at 150 ms. Keyframes passed since the last step come before the value, and
  // reversing turns the time around before easing: 0.5 cubed is 12.
  const struct {
    AnimationSettings settings;
    const char* course;
  } kCases[] = {
      {{.durationMs = 100}, "start 50 100 end "},
      {{.durationMs = 100, .easing = EaseOutQuad}, "start 75 100 end "},
      {{.durationMs = 100, .easing = EaseInCubic, .reversed = true}, "start 12 0 end "},
      {{.durationMs = 100, .delayMs = 125}, "start 25 75 100 end "},
      {{.durationMs = 100, .repeat = Repeat::Loop}, "start 50 100 end 50 100 end 50 "},
      {{.durationMs = 80, .repeat = Repeat::PingPong}, "start 62 100 end 37 0 end 62 "},
      {{.durationMs = 150, .keyframesMs = {10, 50, 120}}, "start key0 key1 33 66 key2 100 end "},
      {{.durationMs = 0}, "start 100 end "},
  };
  for (auto [settings, expected] : kCases) {
    std::string course;
    settings.onStart = [&] { course += "start "; };
    settings.onStep = [&](double value) { course += std::to_string(static_cast<int>(value * 100)) + " "; };
    settings.onKeyframe = [&](size_t index) { course += "key" + std::to_string(index) + " "; };
    settings.onFinish = [&] { course += "end "; };
    CAnimation animation(settings);
    animation.Start();
    for (int pass = 0; pass < 5; ++pass) Skip(50ms);
    EXPECT_EQ(course, expected);
  }
  // The looping animations were still running when they went out of scope, so destroying one must
  // take it off the manager's list.
  EXPECT_EQ(GetAnimationManager().CountRunning(), 0u);
}

TEST_F(MotionTest, AnAnimationPausesRestartsAndMayDestroyItself) {
  std::vector<double> values;
  std::unique_ptr<CAnimation> animation;
  const auto onStep = [&](double value) {
    values.push_back(value);
    // The fourth value is also the end of a run. After destroying itself here the animation must
    // not call onFinish, which would use the empty pointer.
    if (values.size() == 4) animation.reset();
  };
  animation.reset(new CAnimation({.durationMs = 100, .onStep = onStep, .onFinish = [&] { animation->Start(); }}));
  animation->Start();
  animation->Start();
  Skip(25ms);
  animation->Stop();
  // Paused time does not count: 25 ms before the stop and 25 ms after the resume make 0.5.
  Skip(2s);
  animation->Resume();
  for (const Milliseconds time : {25ms, 50ms, 100ms, 100ms}) Skip(time);
  EXPECT_THAT(values, ElementsAre(0.25, 0.5, 1.0, 1.0));
}

TEST_F(MotionTest, DraggingAndResizingKeepToAxesAndLimits) {
  CStyledControl& control = AddHandle(PressAction::Drag, {100, 100, 200, 200});
  CElement& element = control.GetElement();
  control.GetDragTracker().SetLimits({.x = {.min = -1}, .y = {.max = 120}});
  // The pointer moves by -140 and 250, which would put the element at (-40, 350); the limits hold
  // it at (-1, 120).
  Drag({150, 150}, {10, 400});
  EXPECT_EQ(element.GetPosition(), (Point{-1, 120}));
  MoveTo({600, 100});
  EXPECT_EQ(element.GetPosition(), (Point{-1, 120})) << "the drag is over";

  control.GetDragTracker().SetAxes(Axes::Vertical);
  control.GetDragTracker().SetProportional(200);
  // Moving 60 down takes the element 30 up, from 120 to 90. The 40 across do nothing on a vertical
  // axis.
  Drag({50, 150}, {90, 210});
  EXPECT_EQ(element.GetPosition(), (Point{-1, 90}));

  control.SetPressAction(PressAction::Resize);
  control.GetResizeTracker().SetLimits({.x = {.max = 150}});
  Drag({50, 150}, {400, 120});
  // The width would be 100 + 350 = 450 and stops at 150; the height is 100 - 30 = 70.
  EXPECT_EQ(element.GetSize(), (Size{150, 70}));

  ButtonDown();
  // The element goes away while it is being dragged; the next move must not reach it.
  element.RemoveFromParent();
  MoveTo({1, 1});
}

TEST_F(MotionTest, FlingsGlideSnapAndStop) {
  // Dragging 140 pixels in 200 ms is 700 a second, and the glide adds 175: -140 - 175 = -315.
  // Snapping turns that into -300, and a limit of -200 stops it earlier. Ten pixels in 10 ms are
  // faster still but too short to glide.
  const struct {
    const char* name;
    int distance;
    Milliseconds time;
    int limit;
    int snap;
    int restingY;
  } kCases[] = {
      {"700 pixels a second glide 175", 140, 200ms, -5000, 0, -315},
      {"to a multiple of the step", 140, 200ms, -5000, 100, -300},
      {"up to the limit", 140, 200ms, -200, 0, -200},
      {"too short, however fast", 10, 10ms, -5000, 0, -10},
  };
  for (const auto& [name, distance, time, limit, snap, restingY] : kCases) {
    CStyledControl& control = AddHandle(PressAction::KineticScroll, {0, 0, 200, 6000});
    CKineticScroller& scroller = control.GetKineticScroller();
    scroller.SetAxes(Axes::Vertical);
    scroller.SetLimits({.y = {limit, 0}});
    scroller.SetSnapStep({0, snap});
    Fling({100, 500}, {110, 500 - distance}, time);
    RunFor(500ms);
    EXPECT_FALSE(scroller.IsFlinging()) << name;
    EXPECT_NEAR(control.GetElement().GetY(), restingY, 1) << name;
    EXPECT_EQ(control.GetElement().GetX(), 0);
    control.GetElement().RemoveFromParent();
  }

  CElement& content = AddHandle(PressAction::KineticScroll, {0, 0, 200, 6000}).GetElement();
  Drag({100, 500}, {100, 300});
  RunFor(1s);
  EXPECT_EQ(content.GetY(), -200) << "put down, not thrown";
  Fling({100, 500}, {100, 300}, 100ms);
  RunFor(100ms);
  // A press catches the gliding content. The drag alone would have ended at -400, so a position
  // beyond that shows the glide was under way.
  ButtonDown();
  const int caught = content.GetY();
  RunFor(1s);
  EXPECT_LT(caught, -400);
  EXPECT_EQ(content.GetY(), caught);
}

}  // namespace
}  // namespace ui
