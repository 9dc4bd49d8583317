// Setup under a user who does anything at all, and under a firmware that fails at any point.
#include <random>

#include <sanitizer/allocator_interface.h>

#include "engine/variables/variables.h"
#include "forms/browser/setup_run.h"
#include "pages/dialogs/change_review.h"
#include "pages/screen_stack.h"
#include "tests/firmware/volume.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/scope.h"

namespace {

using efi::PointerButton;
using efi::ScanCode;
using fake::kEnter;

// For a longer run: RANDOM_EVENTS=100000 RANDOM_SEED=7.
unsigned Setting(const char* name, unsigned usual) {
  const char* text = std::getenv(name);
  // A text that is no number gives 0, as strtoul does.
  return text ? std::strtoul(text, nullptr, 10) : usual;
}

// Feeds Setup with input from a seeded generator, and holds the steps that the test of failing
// writes repeats. The two boot options give the boot page something to reorder.
class EnduranceTest : public SetupTest {
 protected:
  EnduranceTest() {
    AddBootOption(1, u"First");
    AddBootOption(2, u"Second");
  }

  // The limit must not be 0, as it is the divisor.
  unsigned Below(size_t limit) { return random_() % limit; }

  // Mostly keys that lead somewhere.
  fake::Key RandomKey() {
    using enum ScanCode;
    // Repeated entries are weights: Down fills four of the fifteen places and so comes up most
    // often.
    constexpr ScanCode kCodes[] = {Up,     Down,   Down, Down, Down,   Left,     Right, Right,
                                   Escape, Escape, Home, End,  PageUp, PageDown, Delete};
    constexpr std::u16string_view kCharacters = u"\r\r\r\r\r\r\t\t\t\b +-019aZ";
    // Of twenty values, 0 gives a function key, 1 to 10 a key from kCodes and 11 to 19 a
    // character.
    const unsigned kind = Below(20);
    // One function key in eight comes with Ctrl. Braces evaluate from left to right, which keeps
    // the order of the random draws, and thus the run for a given seed, the same everywhere.
    if (kind == 0) return {ScanCode(static_cast<unsigned>(F1) + Below(12)), Below(8) ? 0 : efi::kLeftControlPressed};
    return kind < 11 ? fake::Key(kCodes[Below(std::size(kCodes))]) : fake::Key(kCharacters[Below(kCharacters.size())]);
  }

  void MakeRandomEvent() {
    constexpr PointerButton kButtons[] = {PointerButton::Left,     PointerButton::Left,      PointerButton::Left,
                                          PointerButton::Left,     PointerButton::Right,     PointerButton::Auxiliary,
                                          PointerButton::ScrollUp, PointerButton::ScrollDown};
    // Half of the events are keys, a fifth move the pointer and the rest change its button.
    const unsigned kind = Below(10);
    if (kind < 5) {
      firmware.keyboard.Press(RandomKey());
    } else if (kind < 7) {
      pointer.state.position = {static_cast<int>(Below(1024)), static_cast<int>(Below(768))};
    } else {
      // A held button is released before another can be pressed, so presses and releases alternate
      // as on a real mouse.
      const bool held = pointer.state.button != PointerButton::None;
      pointer.state.button = held ? PointerButton::None : kButtons[Below(std::size(kButtons))];
    }
    // Now and then time moves on too, so that timers fire between the inputs.
    if (Below(30) == 0) firmware.clock.Advance(700ms);
  }

  // One event each time that a loop, whichever it is, runs out of work.
  void ActRandomly() {
    if (eventsLeft == 0) {
      // Tells the test's loop that this end of Setup is the last, unlike one that the random input
      // brought about.
      done = true;
      pages::ReturnToCurrentPage();
      return ui::GetApplication().Quit();
    }
    // Counted before the event is made and the next one arranged, so the run ends after the given
    // number even if Setup is left and opened again.
    --eventsLeft;
    MakeRandomEvent();
    WhenWaiting([this] { ActRandomly(); });
  }

  void ChangeSettingsInSeveralVariables() {
    ClickText(u"Boot");
    Choose(u"Boot Option #1", u"Second");
    OpenRow(u"Boot Configuration");
    Choose(u"Fast Boot", u"Enabled");
    FocusRow(u"POST Delay Time");
    Type(u"9\r");
  }

  unsigned eventsLeft = Setting("RANDOM_EVENTS", 4000);
  bool done = false;

 private:
  // The fixed default seed makes each ordinary run repeat the same events.
  std::mt19937 random_{Setting("RANDOM_SEED", 1)};
};

TEST_F(EnduranceTest, RandomInputNeitherCrashesNorHangs) {
  fake::Volume stick;
  stick.Put(u"folder\\junk.CAP", Bytes(100));
  stick.Put(u"junk.CMO", Bytes(100));
  stick.capacity = 8 << 20;
  // Grants a second per event, as an event may advance the clock by 700 ms.
  firmware.clock.timeLimit += eventsLeft * 1s;
  ChangeSetup([](efi::SetupVariable& setup) { setup.animationsOff = false; });
  StartDriver();
  // Random input may leave Setup at any time; the loop then opens it again and the remaining
  // events go on there.
  WhenWaiting([this] { ActRandomly(); });
  while (!done) ASSERT_EQ(forms::RunSetup(), Status::Success);
  EXPECT_EQ(stick.OpenFiles(), 0u);
}

TEST_F(EnduranceTest, AHundredVisitsUseNoMoreThanOne) {
  const auto visit = [&] {
    InSetup([&] { ClickText(u"Boot"); });
    return std::tuple(firmware.pool.Blocks(), firmware.hii.StringIds(), firmware.clock.OpenEvents());
  };
  // The first visit sets the measure, so what is allocated once and kept does not count as growth.
  const auto first = visit();
  const size_t heap = __sanitizer_get_current_allocated_bytes();
  // Visits 2 to 99; the hundredth is the one compared below.
  for (int visits = 2; visits < 100; ++visits) visit();
  EXPECT_EQ(visit(), first);
  // The fake's own records of lines and requests grow too.
  constexpr size_t kRecordsOfTheFake = 512 * 1024;
  EXPECT_LT(__sanitizer_get_current_allocated_bytes(), heap + kRecordsOfTheFake);
}

TEST_F(EnduranceTest, WhicheverWriteOfASaveFailsTheUserIsToldAndNothingStoredIsLost) {
  StartDriver();
  const auto factory = firmware.variables.store;
  size_t writes = 0;
  const auto saveWithFailureAt = [&](size_t failing) {
    firmware.variables.store = factory;
    firmware.log.clear();
    writes = 0;
    InSetup([&] {
      ChangeSettingsInSeveralVariables();
      Press(ScanCode::F10);
      // Set after F10, so that the count starts with the writes of the save itself.
      const ScopedValue filter(firmware.variables.writeFilter, [&](std::u16string_view) {
        // Counts from zero and fails a single write: with 2, the first two succeed, the third
        // fails and later ones succeed again.
        return writes++ == failing ? Status::DeviceError : Status::Success;
      });
      // For the box, if there is one.
      firmware.keyboard.Type({kEnter});
      Press(kEnter);
    });
    firmware.clock.Advance(1s);
    // Drops an Enter that no box has taken, which would otherwise reach the next run.
    firmware.keyboard.queue.clear();
  };

  // No write has this number, so this run shows the complete result and how many writes a save
  // makes.
  saveWithFailureAt(SIZE_MAX);
  const auto complete = firmware.variables.store;
  // The count is read once, before the calls in the loop reset it, and the body sees the numbers
  // from the last write down to 0.
  for (size_t failing = writes; failing-- > 0;) {
    saveWithFailureAt(failing);
    bool allSaved = VariableExists(pages::kBiosEventLog);
    for (const auto& [key, before] : factory) {
      const Bytes stored = firmware.variables.Get({key.first.c_str(), key.second});
      allSaved &= stored == complete.at(key).data;
      // Each variable must hold its old or its new content in full, never something between.
      EXPECT_TRUE(stored == before.data || stored == complete.at(key).data) << failing;
    }
    EXPECT_TRUE(allSaved || firmware.Logged("box shown")) << failing;
  }
}

TEST_F(EnduranceTest, WithoutLargeBlocksOfMemoryNoSettingIsLost) {
  ChangeSetup([](efi::SetupVariable& setup) { setup.fastBoot = true; });
  StartDriver();
  const efi::SetupVariable stored = StoredSetup();
  // Eight limits from 256 bytes to 4 MB, each four times the last.
  for (size_t limit = 256; limit <= 4 << 20; limit *= 4) {
    SCOPED_TRACE(limit);
    const ScopedValue scarce(firmware.pool.sizeLimit, limit);
    // Saves, or if that is refused closes the box and quits.
    firmware.keyboard.Type({ScanCode::F10, kEnter, kEnter, ScanCode::Escape, kEnter});
    // The result is not checked, since Setup may refuse to run with so little memory; what counts
    // is the stored variable.
    forms::RunSetup();
    firmware.clock.Advance(5s);
    firmware.keyboard.queue.clear();
    EXPECT_TRUE(SameBytes(firmware.variables.Get(kVariableOf<efi::SetupVariable>), BytesOf(stored)));
  }
}

}  // namespace
