// The base of the tests that show something: the real toolkit, font and pictures on the fake firmware, with a user
// at the keyboard and the pointer. Each action runs passes of the event loop until the screen shows its result.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/firmware/fixture.h"
#include "tests/ui/fake_image_files.h"
#include "tests/ui/fake_pointer.h"
#include "ui/application.h"
#include "ui/desktop.h"

namespace ui {
void PrintTo(Point point, std::ostream* out);
void PrintTo(Size size, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
}  // namespace ui

// For code that opens the desktop itself.
class UiPlatformTest : public FirmwareTest, public fake::Single<UiPlatformTest> {
 protected:
  UiPlatformTest();
  void TearDown() override;

  // Runs passes until one has nothing to do. That takes no time, so an animation is left under way.
  void Settle();
  // Lets time pass, with a pass at every tick.
  void RunFor(Milliseconds time);
  // Lets time pass until no animation runs, for at most a few seconds.
  void FinishAnimations();

  void Press(fake::Key key);
  void Type(std::u16string_view text);

  void MoveTo(ui::Point position) { Report({position, pointer.state.button}); }
  void ButtonDown() { Report({pointer.state.position, efi::PointerButton::Left}); }
  void ButtonUp() { Report({pointer.state.position, efi::PointerButton::None}); }
  void Click(ui::Point position);
  void Click(const ui::CElement& element) { Click(CenterOf(element)); }
  // The auxiliary event alone, without the click before it.
  void DoubleClick(ui::Point position);
  // Positive is down.
  void Wheel(int notches);
  // Drag pauses before it lets go; Fling lets go in motion.
  void Drag(ui::Point from, ui::Point to);
  void Fling(ui::Point from, ui::Point to, Milliseconds time);
  void Report(ui::PointerState state);

  // Queues a step for when the code under test next waits in an event loop of its own, such as a dialog's. Call it
  // before the action that blocks. A step may use all the actions above; each wait runs one step.
  void WhenWaiting(std::function<void()> step) { steps_.push_back(std::move(step)); }

  // Opaque, so that it compares equal to a colour constant.
  ui::Color ColorAt(ui::Point position) const { return ui::kBlack | firmware.display.ColorAt(position.x, position.y); }
  std::vector<ui::Color> Screen() const;
  // The smallest rectangle around the pixels of `area` that are not `background`.
  ui::Rect InkIn(const ui::Rect& area, ui::Color background) const;
  // Whether the screen, as painted change by change, is what painting everything afresh gives.
  testing::AssertionResult MatchesFullRepaint();
  // Writes screenshots/<name>.png in the build folder.
  void SaveScreenshot(const std::string& name);

  static ui::Point CenterOf(const ui::CElement& element);
  // The texts of the labels that are visible at or under the element, in paint order.
  static std::vector<std::u16string> TextsIn(const ui::CElement& element);
  // The frontmost visible label with exactly that text, or null.
  static ui::CElement* FindText(std::u16string_view text);

  fake::Pointer pointer;
  fake::ImageFiles imageFiles;

 private:
  Status WaitForEvent(size_t count, const efi::Event* events, size_t* index);
  void Sweep(ui::Point from, ui::Point to, Milliseconds time);

  decltype(efi::BootServices::WaitForEvent) realWait_;
  std::deque<std::function<void()>> steps_;
  ui::CApplication::Loop loop_ = ui::CApplication::Loop::Main;
  size_t idleCallsSeen_ = 0;
  int waitsWithoutStep_ = 0;
};

// Starts with an empty desktop of 1024 x 768.
class UiTest : public UiPlatformTest {
 protected:
  void SetUp() override { OpenDesktop(); }

  // Again, after a change of mode or of what the platform offers.
  void OpenDesktop();
  static ui::CElement& Root() { return ui::GetRootElement(); }
};
