/*
 * Runs the user interface on fake firmware, with time that moves when the test or a wait moves it.
 * Input goes into the fake devices, and Settle then runs passes until nothing is left to do, after
 * which the screen can be read. Code that blocks in an event loop is driven by queued steps:
 * WaitForEvent stands in for the firmware's service and runs one step per wait. The constructor
 * sets up display, font and hook, OpenDesktop builds the desktop on them, and TearDown checks that
 * no step is left over.
 */
#include "tests/ui/ui_fixture.h"

#include <filesystem>
#include <fstream>

#include "tests/ui/png_writer.h"
#include "uefi/scope.h"
#include "ui/animation/animation.h"
#include "ui/clock.h"
#include "ui/redraw_manager.h"

namespace {

constexpr Guid kInterfaceFont = "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid;
constexpr Milliseconds kTick = 10ms;
constexpr Milliseconds kLongestAnimation = 5s;
constexpr Milliseconds kLongestWait = 120s;
constexpr int kMostPasses = 100;

// Searches children from the last, which lies in front, and before the element itself, so of
// several equal texts the frontmost is found. A hidden element hides its whole branch from the
// search.
ui::CElement* FindLabel(ui::CElement& element, std::u16string_view text) {
  if (!element.IsVisible()) return nullptr;
  for (ui::CElement* child = element.GetLastChild(); child; child = child->GetPreviousSibling()) {
    if (ui::CElement* found = FindLabel(*child, text)) return found;
  }
  const auto* label = ui::OwnerAs<ui::CTextLabel>(&element);
  return label && label->GetText() == text ? &element : nullptr;
}

}  // namespace

void ui::PrintTo(Point point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }
void ui::PrintTo(Size size, std::ostream* out) { *out << size.width << " x " << size.height; }
void ui::PrintTo(const Rect& rect, std::ostream* out) {
  *out << testing::PrintToString(rect.GetSize()) << " at " << testing::PrintToString(rect.Origin());
}

// Puts the hook in place of the firmware's wait and keeps the real one, which the hook calls in
// the end.
UiPlatformTest::UiPlatformTest()
    : realWait_(std::exchange(firmware.bootServices.WaitForEvent, fake::Service<&UiPlatformTest::WaitForEvent>::Call)) {
  firmware.display.Offer({{1024, 768}});
  // The calibration takes time, which should not fall into the middle of a test.
  ui::GetTscFrequency();
  firmware.images.AddSection(kInterfaceFont, efi::SectionType::Raw,
                             fake::ReadHostFile(GENERATED_DIR "/resources/fonts/interface.ttf"));
}

void UiPlatformTest::TearDown() {
  EXPECT_EQ(steps_.size(), 0u) << "steps were left for a wait that never came";
  ui::CloseDesktop();
  FirmwareTest::TearDown();
}

// Each wait spends at most one step, moves the clock by 10 ms so that timers come due, and then
// does the real wait.
Status UiPlatformTest::WaitForEvent(size_t count, const efi::Event* events, size_t* index) {
  // Only the main loop tells the pointer protocol before it waits.
  const bool inMainLoop = std::exchange(idleCallsSeen_, pointer.idleCalls) != pointer.idleCalls;
  if (!steps_.empty() && ui::IsDesktopOpen()) {
    // Settle passes loop_ on to RunPass, so a step that settles runs the passes of the loop that
    // is waiting.
    const ScopedValue loop(loop_, inMainLoop ? ui::CApplication::Loop::Main : ui::CApplication::Loop::Modal);
    // Taken off the queue before it runs, because a step may open a modal loop whose waits come
    // back here for the next step.
    const std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    waitsWithoutStep_ = 0;
    step();
  } else if (ui::IsDesktopOpen() && ++waitsWithoutStep_ > kLongestWait / kTick) {
    ADD_FAILURE() << "an event loop waits for input that the test does not give";
    ui::GetApplication().QuitModalLoop();
    ui::GetApplication().Quit();
  }
  firmware.clock.Advance(kTick);
  return realWait_(count, events, index);
}

void UiPlatformTest::Settle() {
  // These passes take no time, so that the test decides exactly how far an animation gets.
  const ScopedValue instant(firmware.clock.pollCost, 0us);
  for (int pass = 0; pass < kMostPasses; ++pass) {
    // RunPass returns false once there is nothing more to do.
    if (!ui::GetApplication().RunPass(loop_)) return;
  }
  ADD_FAILURE() << "the screen never comes to rest";
}

void UiPlatformTest::RunFor(Milliseconds time) {
  for (; time > 0ms; time -= kTick) {
    // The last stretch may be shorter: 25 ms runs as 10, 10 and 5.
    firmware.clock.Advance(std::min(time, kTick));
    Settle();
  }
}

void UiPlatformTest::FinishAnimations() {
  constexpr Milliseconds kStride = 50ms;
  Settle();
  // Gives up quietly after 5 s, so an animation that repeats forever does not hold the test.
  for (Milliseconds time{}; time < kLongestAnimation && ui::GetAnimationManager().CountRunning() > 0; time += kStride) {
    firmware.clock.Advance(kStride);
    Settle();
  }
}

void UiPlatformTest::Press(fake::Key key) {
  firmware.keyboard.Press(key);
  Settle();
}

void UiPlatformTest::Type(std::u16string_view text) {
  // Press settles after each key, so the characters are handled one at a time.
  for (const char16_t character : text) Press(character);
}

void UiPlatformTest::Report(ui::PointerState state) {
  pointer.state = state;
  Settle();
}

void UiPlatformTest::Click(ui::Point position) {
  MoveTo(position);
  ButtonDown();
  ButtonUp();
}

void UiPlatformTest::DoubleClick(ui::Point position) {
  MoveTo(position);
  // One report with the auxiliary button stands for the double click; there are no two quick
  // presses.
  Report({position, efi::PointerButton::Auxiliary});
  ButtonUp();
}

void UiPlatformTest::Wheel(int notches) {
  for (int notch = 0; notch < std::abs(notches); ++notch) {
    Report({pointer.state.position, notches > 0 ? efi::PointerButton::ScrollDown : efi::PointerButton::ScrollUp});
    // The release between notches makes the next one a new press. Positive counts scroll down.
    ButtonUp();
  }
}

// Leaves the button down, for the caller to release. The time is spread evenly over ten moves.
void UiPlatformTest::Sweep(ui::Point from, ui::Point to, Milliseconds time) {
  constexpr int kMoves = 10;
  MoveTo(from);
  ButtonDown();
  for (int move = 1; move <= kMoves; ++move) {
    firmware.clock.Advance(Microseconds(time) / kMoves);
    // Multiplying before dividing makes the tenth move land exactly on the target.
    MoveTo({from.x + (to.x - from.x) * move / kMoves, from.y + (to.y - from.y) * move / kMoves});
  }
}

void UiPlatformTest::Drag(ui::Point from, ui::Point to) {
  Sweep(from, to, 200ms);
  // The pointer rests before the release, so the drag ends without speed. Fling releases right
  // after the last move.
  RunFor(200ms);
  ButtonUp();
}

void UiPlatformTest::Fling(ui::Point from, ui::Point to, Milliseconds time) {
  Sweep(from, to, time);
  ButtonUp();
}

std::vector<ui::Color> UiPlatformTest::Screen() const {
  const std::vector<efi::BltPixel>& pixels = firmware.display.pixels();
  std::vector<ui::Color> colors(pixels.size());
  std::memcpy(colors.data(), pixels.data(), pixels.size() * sizeof(ui::Color));
  // Sets the alpha to opaque, so that pixels compare equal to ordinary opaque colours.
  for (ui::Color *color = colors.data(), *end = color + colors.size(); color != end; ++color) *color |= ui::kBlack;
  return colors;
}

// Gives the smallest rectangle around the pixels that differ from the background, or an empty one
// if none does.
ui::Rect UiPlatformTest::InkIn(const ui::Rect& area, ui::Color background) const {
  ui::Rect ink;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (ColorAt({x, y}) != background) ink = ink.Union(ui::Rect::At({x, y}, {1, 1}));
    }
  }
  return ink;
}

testing::AssertionResult UiPlatformTest::MatchesFullRepaint() {
  // Brings pending changes to the screen first, so that what is compared is the result of partial
  // updates and not work still to be done.
  ui::GetRedrawManager().Update();
  const std::vector<ui::Color> before = Screen();
  ui::GetRedrawManager().RedrawEverything();
  ui::GetRedrawManager().Update();
  const std::vector<ui::Color> after = Screen();
  if (before == after) return testing::AssertionSuccess();

  ui::Rect area;
  const int width = firmware.display.width();
  for (int index = 0; index < std::ssize(before); ++index) {
    // The index runs along the rows: at a width of 1024, index 2050 is the pixel (2, 2).
    if (before[index] != after[index]) area = area.Union(ui::Rect::At({index % width, index / width}, {1, 1}));
  }
  return testing::AssertionFailure() << "out of date: " << testing::PrintToString(area);
}

void UiPlatformTest::SaveScreenshot(const std::string& name) {
  ui::GetRedrawManager().Update();
  const Bytes file =
      EncodePng({static_cast<int>(firmware.display.width()), static_cast<int>(firmware.display.height())}, Screen());
  std::filesystem::create_directories("screenshots");
  std::ofstream("screenshots/" + name + ".png", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), file.size());
}

ui::Point UiPlatformTest::CenterOf(const ui::CElement& element) {
  return element.GetAbsolutePosition() + ui::Point{element.GetWidth() / 2, element.GetHeight() / 2};
}

// Lists an element's own text before those of its children, which follow in stacking order. Hidden
// branches and empty labels are left out.
std::vector<std::u16string> UiPlatformTest::TextsIn(const ui::CElement& element) {
  std::vector<std::u16string> texts;
  if (!element.IsVisible()) return texts;
  const auto* label = ui::OwnerAs<ui::CTextLabel>(&element);
  if (label && !label->GetText().empty()) texts.push_back(label->GetText());
  for (const ui::CElement& child : element.Children()) {
    for (std::u16string& text : TextsIn(child)) texts.push_back(std::move(text));
  }
  return texts;
}

// Needs an open desktop, and gives null if no visible label has exactly this text.
ui::CElement* UiPlatformTest::FindText(std::u16string_view text) {
  return FindLabel(*ui::GetRedrawManager().GetDesktop(), text);
}

void UiTest::OpenDesktop() {
  ui::CloseDesktop();
  // On failure the assertion returns from this function alone, so the pointer is not set and the
  // caller runs on.
  ASSERT_EQ(ui::OpenDesktop(firmware.display.protocol()), Status::Success);
  ui::GetApplication().SetPointerDevice(ui::PointerDevice(pointer.protocol));
}
