/*
 * Feeds pointer readings and keys to the application and compares the events that controls
 * receive. Probes append "name.event" to one log shared by the fixture, so a single string shows
 * both which control heard something and in what order. Heard empties that log, which splits a
 * test into steps. The tests cover hit testing, focus, key routing and nested loops, and a probe's
 * react hook lets them destroy controls or start loops from inside a handler.
 */
#include "tests/ui/ui_fixture.h"
#include "uefi/platform/key_code.h"
#include "ui/focus_manager.h"
#include "ui/pointer_router.h"
#include "ui/styled_control.h"
#include "ui/timer.h"

namespace ui {
namespace {

using efi::PointerButton;
using efi::ScanCode;
using testing::ElementsAre;

// Writes down every event it gets, and runs the test's reaction to it.
class CProbe final : public CControl {
 public:
  CProbe(CElement& parent, std::string name, std::string& log) : CControl(parent), name_(std::move(name)), log_(log) {}

  void OnPointerDown(const PointerEvent& event) override { Note("down", event); }
  void OnPointerUp(const PointerEvent& event) override { Note("up", event); }
  void OnPointerUpOutside(const PointerEvent& event) override { Note("outside", event); }
  void OnClick(const PointerEvent& event) override { Note("click", event); }
  void OnAuxiliaryPointer(const PointerEvent& event) override { Note("aux", event); }
  void OnPointerEnter(const PointerEvent& event) override { Note("enter", event); }
  void OnPointerLeave(const PointerEvent& event) override { Note("leave", event); }
  void OnDragMove(const PointerEvent& event) override { Note("drag", event); }
  void OnRightDown(const PointerEvent& event) override { Note("rdown", event); }
  void OnRightUp(const PointerEvent& event) override { Note("rup", event); }
  void OnFocusIn() override { Note("in"); }
  void OnFocusOut() override { Note("out"); }
  void OnTimer() override { Note("timer"); }
  // Logs the action by its numeric value, so the expected strings depend on the order of the
  // KeyAction values. Returning false lets the key climb on to the parent.
  bool OnKey(KeyAction action) override {
    Note("key" + std::to_string(static_cast<int>(action)));
    return takesKeys;
  }

  std::function<void(const std::string& event)> react;
  bool takesKeys = false;
  Point lastPosition;

 private:
  // The reaction runs before the entry is written, so events it causes are logged ahead of the one
  // that caused them. Events without a pointer overwrite lastPosition with that of an empty event;
  // read it straight after a pointer event.
  void Note(const std::string& what, const PointerEvent& event = {}) {
    if (react) react(what);
    // Touches the control after the reaction, which may have removed it.
    log_ += name_ + "." + what + " ";
    lastPosition = {event.x, event.y};
  }

  std::string name_;
  std::string& log_;
};

class InputTest : public UiTest {
 protected:
  // Bounds are edges relative to the parent, not a size: {100, 100, 200, 200} is 100 by 100 at
  // (100, 100). Without bounds the probe has no area and serves for keys only. Each probe joins
  // the end of the focus list, enabled, and lives as long as its parent keeps it.
  CProbe& Add(CElement& parent, const std::string& name, const Rect& bounds = {}) {
    auto& probe = parent.Add<CProbe>(name, log_);
    probe.GetElement().SetPosition(bounds.Origin());
    probe.GetElement().SetSize(bounds.GetSize());
    probe.GetElement().SetAcceptsPointer(true);
    GetFocusManager().AddFocusable(probe.GetElement(), true);
    return probe;
  }
  // Returns what was logged since the last call and leaves the log empty.
  std::string Heard() { return std::exchange(log_, {}); }

  // Next is relative to the current focus, so the walk has to move the focus to each element it
  // finds. It ends because the search does not wrap around, and it leaves the focus on the last
  // element.
  static std::vector<CElement*> FocusOrder() {
    CFocusManager& focus = GetFocusManager();
    std::vector<CElement*> order;
    for (CElement* next = focus.FindFocusTarget(FocusTarget::FirstEnabled); next;
         next = focus.FindFocusTarget(FocusTarget::Next)) {
      focus.SetFocus(next);
      order.push_back(next);
    }
    return order;
  }

 private:
  std::string log_;
};

TEST_F(InputTest, PointerReadingsBecomeEvents) {
  constexpr Point kA = {110, 110}, kAlsoA = {112, 110}, kB = {310, 110};
  constexpr auto kNone = PointerButton::None, kLeft = PointerButton::Left, kRight = PointerButton::Right;
  // A click survives a jump of up to 20 pixels on each axis: (110, 110) to (130, 130) still
  // clicks, 21 across does not. A move reported while the button is held starts a drag and cancels
  // the click, even over 2 pixels. A press captures the pointer, so its moves and its release go
  // to the pressed control.
  const struct {
    const char* name;
    std::vector<PointerState> readings;
    const char* events;
  } kCases[] = {
      {"hover", {{kAlsoA}, {kAlsoA}, {kB}}, "a.enter a.leave b.enter "},
      {"click", {{kA, kLeft}, {kA}}, "a.down b.outside a.up b.out a.in a.click a.enter "},
      {"any move cancels it", {{kA, kLeft}, {kAlsoA, kLeft}, {kA}}, "a.down a.drag b.outside a.up a.enter "},
      {"released 20 away", {{kA, kLeft}, {{130, 130}}}, "a.down b.outside a.up b.out a.in a.click a.enter "},
      {"released 21 away", {{kA, kLeft}, {{131, 110}}}, "a.down b.outside a.up a.enter "},
      {"capture", {{kA, kLeft}, {kB, kLeft}, {kB}}, "a.down a.leave a.drag b.outside a.up b.enter "},
      {"a right click", {{kA, kRight}, {kA, kNone}, {kB}}, "a.rdown a.rup a.enter a.leave b.enter "},
      {"a right press captures until its release",
       {{kA, kRight}, {kB, kRight}, {kB}, {kA}},
       "a.rdown a.leave a.drag b.rup b.enter b.leave a.enter "},
      {"left held, then the right button",
       {{kA, kLeft}, {kA, kRight}, {kA}},
       "a.down a.rdown b.outside a.up b.out a.in a.click a.rup a.enter "},
      {"right held, then the left button",
       {{kA, kRight}, {kB, kLeft}, {kB}},
       "a.rdown b.down b.rup b.up b.click a.leave b.enter "},
      {"auxiliary ends a drag",
       {{kA, kLeft}, {kA, PointerButton::Auxiliary}, {kA}},
       "a.down b.outside a.up a.aux a.enter "},
      {"the wheel is a key", {{kA, PointerButton::ScrollDown}, {kA, PointerButton::ScrollUp}}, "b.key4 b.key3 "},
      {"off the screen", {{{5000, 5000}, kLeft}, {{5000, 5000}}}, "a.leave "},
  };
  Add(Root(), "a", {100, 100, 200, 200});
  CProbe& b = Add(Root(), "b", {300, 100, 400, 200});
  for (const auto& [name, readings, events] : kCases) {
    // Brings each case to the same start: the pointer rests on a, the focus is on b, and the
    // events of getting there are thrown away. With the focus on b, wheel keys arrive there and a
    // click on a shows the change of focus.
    Report({kA});
    GetFocusManager().SetFocus(&b.GetElement());
    Heard();
    for (const PointerState& reading : readings) Report(reading);
    EXPECT_EQ(Heard(), events) << name;
  }
}

TEST_F(InputTest, HitTestsFindTheTopmostWillingElement) {
  CProbe& panel = Add(Root(), "panel", {100, 100, 300, 300});
  CProbe& below = Add(panel.GetElement(), "below", {10, 10, 400, 60});
  CProbe& above = Add(panel.GetElement(), "above", {20, 20, 60, 60});
  // Lies over everything but does not accept the pointer, so hits must fall through it.
  Root().AddChild().SetSize({1024, 768});
  EXPECT_EQ(Root().HitTest({130, 130}), &above.GetElement());
  // The panel ends at x = 300 but does not clip, so its child, which reaches from 110 to 500, can
  // be hit outside it. Once clipping is on, the same point belongs to the root.
  EXPECT_EQ(Root().HitTest({450, 130}), &below.GetElement());
  panel.GetElement().SetClipChildren(true);
  EXPECT_EQ(Root().HitTest({450, 130}), &Root());
  above.GetElement().SetVisible(false);
  Click(Point{130, 135});
  // Positions are relative to the control that gets the event: 130 - 100 - 10 = 20 and 135 - 100 -
  // 10 = 25.
  EXPECT_EQ(below.lastPosition, (Point{20, 25}));

  // A control that handles nothing passes the press through a plain element to the panel; a click stops there.
  CElement& inner = panel.GetElement().AddChild().Add<CControl>().GetElement();
  inner.SetSize({5, 5});
  inner.SetAcceptsPointer(true);
  // With no focusable elements left, the click adds no focus events to the log.
  GetFocusManager().ClearFocusList();
  MoveTo({101, 101});
  Heard();
  Click(inner);
  EXPECT_EQ(Heard(), "panel.enter panel.down panel.up panel.enter ");
}

// Runs the same input once for each event and removes the page while that event is being handled.
// The steps after it then run on an empty screen and must not touch the destroyed controls.
TEST_F(InputTest, AControlMayDestroyItsPageInAnyHandler) {
  for (const std::string fatal :
       {"enter", "down", "drag", "up", "in", "click", "aux", "key4", "timer", "leave", "outside", "out"}) {
    CElement& page = Root().AddChild();
    CProbe& probe = Add(page, "a", {100, 100, 200, 200});
    Add(Root(), "b", {300, 100, 400, 200});
    // Empties when the probe is destroyed. It also proves that the event came at all, because
    // otherwise the probe would still be alive at the end.
    const WeakRef<CProbe> watched(&probe);
    probe.GetElement().StartTimer(1000);
    // The link must be cleared along with the page, or it would point to a destroyed element.
    Root().SetLink(&page);
    probe.react = [&](const std::string& event) {
      if (event == fatal) Root().RemoveAllChildren();
    };

    Drag({110, 110}, {150, 150});
    Click(Point{110, 110});
    DoubleClick({110, 110});
    Wheel(1);
    RunFor(1s);
    Click(Point{310, 110});
    Press(ScanCode::Down);

    EXPECT_FALSE(watched) << fatal;
    EXPECT_EQ(Root().GetLink(), nullptr);
    EXPECT_EQ(GetFocusManager().FindFocusTarget(FocusTarget::First), nullptr);
    EXPECT_EQ(GetTimerManager().CountRunning(), 0u);
  }
}

TEST_F(InputTest, CancellingEndsAPressWithoutAClickAndAnOverlayTakesTheButtons) {
  CProbe& probe = Add(Root(), "a", {0, 0, 200, 200});
  MoveTo({5, 5});
  ButtonDown();
  // Ends the press with an up event but no click. The real release that follows finds no press and
  // only brings the pointer back as a.enter.
  GetApplication().CancelPointerListeners();
  ButtonUp();
  EXPECT_EQ(Heard(), "a.enter a.down a.up a.enter ");

  // A right press is ended too: the moves after it are no drag.
  Add(Root(), "b", {300, 0, 400, 200});
  Report({{5, 5}, PointerButton::Right});
  GetApplication().CancelPointerListeners();
  // The right button is still reported as held, yet the move gives a plain leave and enter instead
  // of a drag.
  Report({{310, 5}, PointerButton::Right});
  EXPECT_EQ(Heard(), "a.rdown a.rup a.leave b.enter ");
  ButtonUp();
  MoveTo({5, 5});
  Heard();

  struct LeftHalf : IPointerOverlay {
    bool RoutePointerToOverlay(Point position) override { return position.x < 100; }
  };
  Seam<IPointerOverlay>::Bind<LeftHalf>();
  // The overlay claims the buttons left of x = 100, so the probe hears no down or click, but
  // hovering still reaches it. At x = 150 the press gets through and moves the focus.
  Click(Point{50, 50});
  EXPECT_EQ(Heard(), "a.enter ");
  Click(Point{150, 50});
  EXPECT_EQ(GetFocusManager().GetFocus(), &probe.GetElement());
}

TEST_F(InputTest, KeysClimbFromTheFocus) {
  CProbe& page = Add(Root(), "page");
  CProbe& row = Add(page.GetElement(), "row");
  CProbe& value = Add(row.GetElement(), "value");
  GetFocusManager().SetCurrentPage(&page.GetElement());
  // Without a focus, keys go to the current page.
  Press(ScanCode::Left);
  EXPECT_EQ(Heard(), "page.key1 ");

  GetFocusManager().SetFocus(&value.GetElement());
  Press(ScanCode::Left);
  // Value has no use for the key and passes it up; row takes it, so page does not hear key14.
  row.takesKeys = true;
  Press(u'x');
  EXPECT_EQ(Heard(), "value.in value.key1 row.key1 page.key1 value.key14 row.key14 ");
  EXPECT_EQ(GetApplication().GetLastKey().key.unicodeChar, u'x');

  // A forwarding row hands its keys to its child. From there they climb on to the page, and row
  // itself is not asked although takesKeys is still set.
  row.GetElement().SetForwardKeys(true);
  GetFocusManager().SetFocus(&row.GetElement());
  Press({u'X', efi::kLeftShiftPressed});
  Wheel(1);
  EXPECT_EQ(Heard(), "value.out row.in value.key14 page.key14 value.key4 page.key4 ");
}

TEST_F(InputTest, QueuedKeysAreDroppedAndModifiersAloneAreNoKeys) {
  GetFocusManager().SetFocus(&Add(Root(), "a").GetElement());
  // Only the first of the keys waiting in one pass counts; the rest are thrown away, so held keys
  // cannot pile up.
  firmware.keyboard.queue = {fake::Key(ScanCode::Left), fake::Key(ScanCode::Right)};
  Settle();
  firmware.keyboard.queue = {{.shiftState = efi::kLeftShiftPressed, .toggleState = efi::kKeyStateExposed}};
  Settle();
  EXPECT_EQ(Heard(), "a.in a.key1 ");

  const efi::Handle console = firmware.system.consoleInHandle;
  // Keys must still arrive when the console has no key-code protocol and there is no pointer
  // device.
  BootServices().UninstallProtocolInterface(console, &efi::KeyCodeProtocol::kGuid,
                                            ProtocolOn<efi::KeyCodeProtocol>(console));
  GetApplication().SetPointerDevice(std::nullopt);
  Press(ScanCode::Up);
  EXPECT_EQ(Heard(), "a.key3 ");
}

TEST_F(InputTest, TheFocusListStaysRightThroughEveryEdit) {
  CFocusManager& focus = GetFocusManager();
  std::vector<CElement*> all;
  for (int index = 0; index < 60; ++index) all.push_back(&Root().AddChild());
  const std::span<CElement* const> elements(all);

  focus.AddFocusable(*all[0], true);
  focus.InsertFocusablesAfter(*all[0], elements.subspan(1, 58));
  focus.AddFocusable(*all[59], true);
  // Adding an element that is already listed must not move or double it.
  focus.AddFocusable(*all[7], true);
  EXPECT_EQ(FocusOrder(), all);

  focus.RemoveFocusables(elements.subspan(5));
  // The walk left the focus on element 59, which has just been removed.
  EXPECT_EQ(focus.GetFocus(), nullptr);
  focus.RemoveFocusables(elements.first(1));
  focus.AddFocusable(*all[9], true);
  // The list is 1, 2, 3, 4, 9. Element 40 is not in it and is ignored; the others gather in the
  // given order where the first of them stood, and 3 follows them.
  focus.ReorderFocusables(std::vector{all[9], all[40], all[2], all[4]});
  EXPECT_THAT(FocusOrder(), ElementsAre(all[1], all[9], all[2], all[4], all[3]));

  focus.AddFocusable(*all[1], false);
  focus.AddFocusable(*all[3], false);
  all[2]->RemoveFromParent();
  EXPECT_EQ(focus.EnsureFocus(), all[9]);
  focus.SetFocus(all[1]);
  // The list is now 1, 9, 4, 3, with 1 and 3 disabled. Focusing 1 is refused, so 9 stays current;
  // nothing enabled comes before it and 4 comes next. First and Last count disabled elements too.
  const std::pair<FocusTarget, CElement*> kTargets[] = {
      {FocusTarget::Current, all[9]}, {FocusTarget::Previous, nullptr}, {FocusTarget::Next, all[4]},
      {FocusTarget::First, all[1]},   {FocusTarget::Last, all[3]},      {FocusTarget::LastEnabled, all[4]},
  };
  for (const auto& [target, element] : kTargets) EXPECT_EQ(focus.FindFocusTarget(target), element) << int(target);
}

TEST_F(InputTest, LoopsNestSleepAndQuit) {
  struct Client : IMainLoopClient {
    void OnMainLoopPass() override { ++passes; }
    int passes = 0;
  };
  Client& client = Seam<IMainLoopClient>::Bind<Client>();
  CApplication& application = GetApplication();
  CProbe& probe = Add(Root(), "a");
  GetFocusManager().SetFocus(&probe.GetElement());
  // Enter arrives as key9 and opens a modal loop from inside its handler. Escape is read in that
  // loop as key13 and ends it, so key13 is logged first. The modal loop must not call the main
  // loop's client.
  probe.react = [&](const std::string& event) {
    if (event == "key13") application.QuitModalLoop();
    if (event != "key9") return;
    const int passes = client.passes;
    application.RunModalEventLoop();
    EXPECT_EQ(client.passes, passes);
    application.Quit();
  };
  firmware.keyboard.Type({fake::kEnter, ScanCode::Escape});
  application.RunMainEventLoop();
  EXPECT_EQ(Heard(), "a.in a.key13 a.key9 ");
  EXPECT_NEAR(client.passes, 30, 4) << "one pass a tick for 300 ms";
  EXPECT_GT(pointer.idleCalls, 0u);

  GetFocusManager().ClearFocusList();
  EXPECT_EQ(Heard(), "") << "nobody loses the focus on the way out";

  Root().SetBackgroundColor(kWhite);
  // Nobody quits this loop, so without the single pass it would not return. That one pass still
  // has to paint the new background.
  application.SetModalLoopSinglePass(true);
  application.RunModalEventLoop();
  EXPECT_EQ(ColorAt({0, 0}), kWhite);
}

}  // namespace
}  // namespace ui
