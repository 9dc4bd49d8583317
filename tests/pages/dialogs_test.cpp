// The edit-box dialog, the progress popup, the date and time popup and the boot menus.
#include "engine/base/engine_state.h"
#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "forms/browser/hii_popup.h"
#include "pages/dialogs/boot_device_popup.h"
#include "pages/dialogs/edit_box_dialog.h"
#include "pages/dialogs/progress_popup.h"
#include "pages/mode_frame.h"
#include "pages/screen_stack.h"
#include "tests/pages/setup_fixture.h"

namespace {

using efi::InfoBoxAction;
using efi::ScanCode;
using fake::kEnter;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Popups lie on top of the current page, so the two are the same screen only when none is open.
bool NoPopupIsOpen() { return pages::TopScreen() == pages::CurrentPage(); }

class EditBoxDialogTest : public SetupTest {};

TEST_F(EditBoxDialogTest, OkAndEnterReturnTheTextAndTheOtherWaysOutLeaveTheBuffer) {
  // Five characters fit: "ab" plus the typed "1+345" is cut to "ab1+3". Cancel and Escape must
  // leave the caller's "ab" as it was.
  const struct {
    std::function<void()> leave;
    std::u16string_view expected;
  } kCases[] = {
      {[&] { Press(kEnter); }, u"ab1+3"},
      {[&] { ClickText(u"Ok"); }, u"ab1+3"},
      {[&] { ClickText(u"Cancel"); }, u"ab"},
      {[&] { Press(ScanCode::Escape); }, u"ab"},
  };
  InSetup([&] {
    // The exchange below passes this handle on the first run and null afterwards, yet the same
    // title and prompt have to show each time.
    efi::HiiHandle strings = engine::OwnHiiHandle();
    for (const auto& test : kCases) {
      // Five characters and the terminator, which the length of 5 passed to the dialog does not
      // count.
      char16_t buffer[6] = u"ab";
      const auto title = static_cast<efi::StringId>(Str::BootMenu);
      const auto prompt = static_cast<efi::StringId>(Str::SelectFileSystem);
      // Only the first run names its texts.
      InModal([&] { pages::RunEditBoxDialog(std::exchange(strings, nullptr), title, prompt, buffer, 5); },
              [&] {
                EXPECT_TRUE(Shows(u"Boot Menu") && Shows(u"Select a File System"));
                Type(u"1+345");
                SaveScreenshot("edit_box_dialog");
                test.leave();
              });
      EXPECT_EQ(std::u16string(buffer), test.expected);
    }
  });
}

class ProgressPopupTest : public SetupTest {
 protected:
  // Starts with a null box on each call, so an update works without the handle that opening gave
  // out. Title and message are passed only on opening and must stay visible through later updates.
  Status Call(InfoBoxAction action, size_t percent, bool withBox = true) {
    void* box = nullptr;
    const bool opens = action == InfoBoxAction::Open;
    return engine::BootConsole().ShowInfoBox(action, opens ? u"Rebuilding" : nullptr, opens ? u"Copying" : nullptr,
                                             nullptr, percent, withBox ? &box : nullptr, nullptr);
  }
};

TEST_F(ProgressPopupTest, EachCallPaintsAndReturns) {
  InSetup([&] {
    const std::vector<std::u16string> focused = FocusedTexts();
    ASSERT_EQ(Call(InfoBoxAction::Open, 0), Status::Success);
    // Taken at 0 percent, so this is the colour of the empty bar. At 37 percent the bar has passed
    // x = 440 but not 460.
    const ui::Color track = ColorAt({400, 465});
    EXPECT_TRUE(Shows(u"Rebuilding") && !Shows(u"Progress: 0%"));
    EXPECT_EQ(pointer.visibility, efi::PointerVisibility::Hidden);

    // Only puts the key in the queue. The next update must neither close the popup nor fail
    // because of it.
    firmware.keyboard.Press(ScanCode::Escape);
    EXPECT_EQ(Call(InfoBoxAction::Update, 37), Status::Success);
    EXPECT_TRUE(Shows(u"Progress: 37%") && Shows(u"Copying")) << "Esc does not end the job";
    EXPECT_NE(ColorAt({440, 465}), track);
    EXPECT_EQ(ColorAt({460, 465}), track);
    SaveScreenshot("progress_popup");

    // Without a box pointer the call is refused and paints nothing, so the text stays at 37%.
    EXPECT_EQ(Call(InfoBoxAction::Update, 50, false), Status::Unsupported);
    EXPECT_TRUE(Shows(u"Progress: 37%"));
    // Only the low eight bits of the percentage count: 300 - 256 = 44.
    Call(InfoBoxAction::Update, 300);
    EXPECT_TRUE(Shows(u"Progress: 44%"));

    Call(InfoBoxAction::Close, 0);
    EXPECT_TRUE(NoPopupIsOpen());
    EXPECT_EQ(FocusedTexts(), focused);
    EXPECT_EQ(pointer.visibility, efi::PointerVisibility::Shown);

    // Opened and never closed. Once Setup's own loop runs again, Escape has to remove the popup
    // and bring the pointer back.
    Call(InfoBoxAction::Open, 0);
    Press(ScanCode::Escape);
    EXPECT_TRUE(NoPopupIsOpen()) << "a popup that a driver has left behind";
    EXPECT_EQ(pointer.visibility, efi::PointerVisibility::Shown);
  });
}

TEST_F(ProgressPopupTest, IsNotReadyBeforeTheFormsAreRead) {
  StartDriver();
  // Requests the boot popup at power-on, which waits for input before the forms are read. The
  // steps queued below run in that wait, and "Enter Setup" lets the empty InSetup go on.
  engine::Engine().state = engine::EngineState::BootPopupRequested;
  WhenWaiting([&] {
    EXPECT_EQ(Call(InfoBoxAction::Open, 0), Status::NotReady);
    ClickText(u"Enter Setup");
  });
  InSetup([] {});
}

class DateTimePopupTest : public SetupTest {
 protected:
  DateTimePopupTest() {
    efi::Time time{};
    time.year = 2024;
    time.month = 3;
    time.day = 15;
    time.hour = 10;
    time.minute = 20;
    time.second = 30;
    firmware.clock.SetWallTime(time);
  }

  void Open() {
    ClickText(u"10:20");
    ASSERT_TRUE(Shows(u"System Date & Time setting"));
  }

  // Month, day, year, hour, minute and second.
  void Fill(int field, std::u16string_view text) {
    // The fields form two rows of three. Field 4, the minute, is in column 1 of row 1, so the
    // click goes to x = 497 and y = 443.
    Click({405 + 92 * (field % 3), 363 + 80 * (field / 3)});
    Type(text);
  }

  // Leaves out the seconds, since the clock runs on while the popup is in use.
  std::string Clock() const {
    const efi::Time now = firmware.clock.WallTime();
    return testing::PrintToString(std::vector<int>{now.month, now.day, now.year, now.hour, now.minute});
  }
};

TEST_F(DateTimePopupTest, EntriesAreMadeToFitAndSaved) {
  // Entries apply in the order listed. March 31 followed by month 2 becomes February 29, as 2024
  // is a leap year; moving to 2023 makes it 28. Month 13 becomes 12, day 0 becomes 1, and years
  // stay within 1998 and 2097. Hour 24 and minute 60 become 0.
  const struct {
    std::vector<std::pair<int, std::u16string_view>> entries;
    const char* expected;
  } kCases[] = {
      {{{1, u"31"}, {0, u"2"}}, "{ 2, 29, 2024, 10, 20 }"},
      {{{1, u"29"}, {0, u"2"}, {2, u"2023"}}, "{ 2, 28, 2023, 10, 20 }"},
      {{{0, u"13"}, {1, u"0"}, {2, u"1970"}}, "{ 12, 1, 1998, 10, 20 }"},
      {{{2, u"2500"}, {3, u"24"}, {4, u"60"}}, "{ 3, 15, 2097, 0, 0 }"},
  };
  const efi::Time start = firmware.clock.WallTime();
  InSetup([&] {
    for (const auto& test : kCases) {
      firmware.clock.SetWallTime(start);
      // Gives the page time to show the restored 10:20, the text that Open clicks on.
      RunFor(200ms);
      Open();
      for (const auto& [field, text] : test.entries) Fill(field, text);
      ClickText(u"Save");
      EXPECT_EQ(Clock(), test.expected);
      EXPECT_TRUE(NoPopupIsOpen());
    }
  });
}

TEST_F(DateTimePopupTest, RunsUntilEditedAndSetsNothingUnlessSaved) {
  InSetup([&] {
    Open();
    RunFor(5s);
    // The popup follows the clock from 30 seconds to about 35. Either value is accepted, as the
    // last tick may not have been shown yet.
    EXPECT_TRUE(Shows(u"35") || Shows(u"34"));
    Type(u"7");
    Press(ScanCode::Down);
    RunFor(5s);
    // Five more seconds have passed, but the seconds still read 34 or 35: the first edit stops the
    // popup from following the clock.
    EXPECT_TRUE(Shows(u"7") && (Shows(u"35") || Shows(u"34")));
    SaveScreenshot("date_time_popup");

    // Makes the save fail. The error box must lead back to the open popup, where Cancel can still
    // be clicked.
    firmware.clock.setTimeStatus = Status::DeviceError;
    Press(ScanCode::Down);
    InModal([&] { Press(kEnter); },
            [&] {
              EXPECT_TRUE(Shows(u"The date and time could not be set."));
              Press(kEnter);
            });
    firmware.clock.setTimeStatus = Status::Success;
    ClickText(u"Cancel");
    EXPECT_EQ(Clock(), "{ 3, 15, 2024, 10, 20 }");
  });
}

class BootDevicePopupTest : public SetupTest {
 protected:
  void AddOption(uint16_t number, const std::u16string& name, uint32_t attributes) {
    AddBootOption(number, name);
    const ListedVariable variable = OptionVariable(kBootOptionPrefix, number);
    LoadOption option = *ReadLoadOption(variable.id());
    // The option is created first, then read back and stored again with other attributes, because
    // AddBootOption takes none. Reading it before it exists would leave nothing to change.
    option.attributes = attributes;
    firmware.variables.Put(variable.id(), SerializeLoadOption(option));
  }

  // Neither the numbers nor the rows are the positions in the order.
  void AddMixedOptions() {
    // The boot order becomes 3, 2, 4, 1, 0. The visible rows are Two and Zero: row 1 is Zero,
    // which is option 0 at position 4. Mixing up any of these indexes starts the wrong entry.
    AddOption(3, u"Disabled first", 0);
    AddBootOption(2, u"Two");
    AddOption(4, u"Hidden", LoadOption::kActive | LoadOption::kHidden);
    AddOption(1, u"Disabled too", 0);
    AddBootOption(0, u"Zero");
  }
};

TEST_F(BootDevicePopupTest, BootsTheRowThatWasChosenAndComesBack) {
  AddMixedOptions();
  InSetup([&] {
    for (const std::u16string_view row : {u"Zero", u"Two"}) {
      pages::OpenBootDevicePopup();
      Settle();
      EXPECT_FALSE(Shows(u"Disabled first") || Shows(u"Disabled too") || Shows(u"Hidden"));
      SaveScreenshot("boot_device_popup");
      ClickText(row);
      // The started entry returns, so Setup must have its pointer running again and, as the next
      // check shows, a screen equal to a full repaint.
      EXPECT_TRUE(NoPopupIsOpen() && !pointer.stopped);
      EXPECT_TRUE(MatchesFullRepaint());
    }
  });
  EXPECT_THAT(started, ElementsAre(u"Zero", u"Two"));
}

TEST_F(BootDevicePopupTest, WithoutEntriesABoxSaysSo) {
  InSetup([&] {
    InModal(pages::OpenBootDevicePopup, [&] {
      EXPECT_TRUE(Shows(u"The system cannot find any bootable devices.") && !Shows(u"Cancel"));
      Press(kEnter);
    });
    EXPECT_TRUE(NoPopupIsOpen());
  });
}

TEST_F(BootDevicePopupTest, AnEmptyListBootsNothing) {
  // One disabled entry is not the same as no entry: the popup opens with an empty list, and keys
  // that move or choose must not start anything.
  AddOption(0, u"Disabled", 0);
  InSetup([&] {
    pages::OpenBootDevicePopup();
    for (const fake::Key key : {fake::Key(ScanCode::Down), fake::Key(u'+'), fake::Key(kEnter)}) Press(key);
  });
  EXPECT_THAT(started, IsEmpty());
}

// F8 belongs to the easy mode, which is the other screen that the mode frame makes.
TEST_F(BootDevicePopupTest, F8OnTheEasyModeListsOnlyTheEnabledEntries) {
  AddMixedOptions();
  InSetup([&] {
    Press(ScanCode::F8);
    EXPECT_TRUE(NoPopupIsOpen()) << "the advanced mode has its boot page instead";

    // Owns the easy mode's pages, so it has to live as long as they are shown. The last check
    // compares the current page with it.
    const pages::PageTree easyMode = pages::BuildModeFrame(Str::PlimModeButton).root;
    pages::ShowPageTree(*easyMode);
    Settle();
    Press(ScanCode::F8);
    EXPECT_TRUE(Shows(u"Boot Menu") && Shows(u"Zero") && Shows(u"Two"));
    EXPECT_FALSE(Shows(u"Disabled first") || Shows(u"Disabled too") || Shows(u"Hidden"));
    SaveScreenshot("boot_menu_key");
    const pages::PageItemNode* menu = pages::TopScreen();
    Press(ScanCode::F8);
    // Compares the screen itself, since a second menu would show the same texts.
    EXPECT_EQ(pages::TopScreen(), menu) << "not a second menu over the first";
    ClickText(u"Two");
    EXPECT_TRUE(NoPopupIsOpen() && pages::CurrentPage() == easyMode.get());
  });
  EXPECT_THAT(started, ElementsAre(u"Two"));
}

TEST_F(BootDevicePopupTest, AtPowerOnEscBootsTheFirstEnabledEntry) {
  AddMixedOptions();
  StartDriver();
  engine::Engine().state = engine::EngineState::BootPopupRequested;
  WhenWaiting([&] {
    EXPECT_THAT(TextsIn(*pages::TopScreen()->GetElement()), Contains(u"Please select boot device:"));
    SaveScreenshot("boot_popup_at_power_on");
    Press(ScanCode::Escape);
  });
  InSetup([&] {
    // In the boot order Hidden stands before Zero, but visible entries are tried first and the
    // hidden one last. The two disabled entries are never started.
    EXPECT_THAT(started, ElementsAre(u"Two", u"Zero", u"Hidden")) << "each one that returns leads to the next";
  });
}

class DriverPopupTest : public SetupTest {};

TEST_F(DriverPopupTest, ADriversQuestionIsOneOfSetupsDialogsAndEachWayOutAnswersIt) {
  using efi::PopupSelection;
  // The three buttons each return their own selection, and Escape counts as Cancel.
  const struct {
    const char16_t* button;  // Esc where there is none.
    PopupSelection selection;
  } kCases[] = {
      {u"Yes", PopupSelection::Yes},
      {u"No", PopupSelection::No},
      {u"Cancel", PopupSelection::Cancel},
      {nullptr, PopupSelection::Cancel},
  };
  // As the driver's entry installs it.
  efi::HiiPopup* popup = &forms::HiiPopupInterface();
  ASSERT_TRUE(InstallProtocol(*popup));
  InSetup([&] {
    for (const auto& test : kCases) {
      SCOPED_TRACE(&test - kCases);
      // Starts with a value that no case expects, so a popup that never writes its answer fails
      // the comparison.
      PopupSelection selection = PopupSelection::Ok;
      InModal(
          [&] {
            EXPECT_EQ(
                popup->CreatePopup(popup, efi::PopupStyle::Warning, efi::PopupType::YesNoCancel, engine::OwnHiiHandle(),
                                   ToStringId(Str::ExitWithoutSavingQuestion), &selection),
                Status::Success);
          },
          [&] {
            EXPECT_TRUE(Shows(u"WARNING"));
            EXPECT_TRUE(Shows(u"Quit without saving?"));
            test.button ? ClickText(test.button) : Press(ScanCode::Escape);
          });
      EXPECT_EQ(selection, test.selection);
      EXPECT_TRUE(NoPopupIsOpen());
    }
  });
}

}  // namespace
