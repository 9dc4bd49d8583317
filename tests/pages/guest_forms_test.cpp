#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/variables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/screen_stack.h"
#include "tests/forms/form_driver.h"
#include "tests/pages/guest_form_formset.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/protocol.h"
#include "uefi/text.h"

namespace {

using efi::ScanCode;
using fake::kEnter;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Guest = GuestFormFormSet;

class GuestFormsTest : public SetupTest {
 protected:
  GuestFormsTest() { driver.buffer.resize(sizeof(Guest::GuestSettings)); }

  void Publish() { handle = firmware.hii.Add(Guest::PackageList(), driver.handle); }
  Guest::GuestSettings Stored() const { return *ByteReader(driver.buffer).Read<Guest::GuestSettings>(); }

  Status SendForm(efi::BrowserActionRequest* request = nullptr) {
    auto* browser = Locate<efi::FormBrowser2>();
    return browser->SendForm(browser, &handle, 1, nullptr, 0, nullptr, request);
  }

  efi::BrowserActionRequest InSendForm(const std::function<void()>& steps) {
    StartDriver();
    if (!handle) Publish();
    WhenWaiting([&] {
      steps();
      ui::GetApplication().Quit();
    });
    efi::BrowserActionRequest request{};
    EXPECT_EQ(SendForm(&request), Status::Success);
    return request;
  }

  void Enter(std::u16string_view prompt, std::u16string_view text) {
    FocusRow(prompt);
    Type(text);
    Press(kEnter);
  }

  void SaveWithF10() {
    Press(ScanCode::F10);
    Press(kEnter);
  }

  forms::FormDriver driver{9};
  efi::HiiHandle handle = nullptr;
};

TEST_F(GuestFormsTest, EveryKindOfValueReachesTheDriver) {
  const auto request = InSendForm([&] {
    EXPECT_THAT(RowOf(u"Mode"), Contains(u"Medium")) << "a value that is no option gives way to the default";
    FocusRow(u"Check");
    Press(ScanCode::Down);
    Press(ScanCode::Down);
    EXPECT_THAT(FocusedTexts(), Contains(u"Name")) << "a grayed row is passed over";
    SaveScreenshot("guest_form");
    OpenRow(u"Check");
    Enter(u"Offset", u"-7");
    Enter(u"Mask", u"1a");
    Enter(u"Name", u"Velmora");
    SaveWithF10();
  });
  EXPECT_EQ(request, efi::BrowserActionRequest::Reset);
  EXPECT_THAT(firmware.resets, IsEmpty()) << "that is left to the caller";
  const Guest::GuestSettings stored = Stored();
  EXPECT_EQ(stored.mode, 2);
  EXPECT_EQ(stored.check, 1);
  EXPECT_EQ(driver.buffer[2], 0xF9);
  EXPECT_EQ(stored.mask, 0x1A);
  EXPECT_EQ(WideTextOf(ByteSpan(driver.buffer).subspan(4, 16)), u"Velmora");
  EXPECT_EQ(uint32_t{stored.wide}, 0x12345678u) << "the smallest option, at its full width";
}

TEST_F(GuestFormsTest, ADriversFormsAreShownInTheAdvancedModeWhicheverModeSetupOpensWith) {
  ChangeSetup([](efi::SetupVariable& setup) { setup.startInEasyMode = true; });
  InSendForm([&] { EXPECT_TRUE(pages::IsAdvancedModeOnScreen()); });
}

TEST_F(GuestFormsTest, RefusedValuesLeaveTheOldOnesOnScreen) {
  driver.onCallback = [](forms::FormDriver::Call call) {
    return call.action == efi::BrowserAction::Changing ? Status::AccessDenied : Status::Unsupported;
  };
  const auto request = InSendForm([&] {
    Enter(u"Guarded", u"5");
    EXPECT_THAT(RowOf(u"Guarded"), Contains(u"0"));
    InModal([&] { Enter(u"Offset", u"101"); },
            [&] {
              EXPECT_TRUE(Shows(u"Invalid Input Range"));
              Press(kEnter);
            });
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Offset", u"0"));

    Enter(u"Offset", u"13");
    InModal([&] { SaveWithF10(); },
            [&] {
              EXPECT_TRUE(Shows(u"Thirteen is refused."));
              Press(kEnter);
            });
    EXPECT_FALSE(ui::GetApplication().IsQuitting());
  });
  EXPECT_EQ(request, efi::BrowserActionRequest::None);
  EXPECT_THAT(driver.configurations, IsEmpty());
}

TEST_F(GuestFormsTest, TheReviewAndTheQuitBoxTellWhatASaveWritesAndWhatTheDriverHasStoredAlready) {
  // The driver stores the guarded value as soon as it is confirmed, as some drivers do with theirs.
  driver.onCallback = [&](forms::FormDriver::Call call) {
    if (call.action == efi::BrowserAction::Changed && call.question == Guest::Question::Guarded) {
      driver.buffer[offsetof(Guest::GuestSettings, guarded)] = call.value.u8;
    }
    return Status::Success;
  };
  const auto request = InSendForm([&] {
    Enter(u"Offset", u"-7");
    Enter(u"Guarded", u"5");
    Press(ScanCode::F10);
    EXPECT_TRUE(Shows(u"Offset [0]->[-7]"));
    EXPECT_TRUE(Shows(u"Already stored by their drivers, and applied by a reset:"));
    EXPECT_TRUE(Shows(u"Guarded [0]->[5]"));
    SaveScreenshot("review_of_a_drivers_form");
    Press(ScanCode::Escape);
    pages::OpenExitWithoutSavingDialog();
    const std::vector<std::u16string> texts = TextsIn(*pages::TopScreen()->GetElement());
    const auto mentions = [&](std::u16string_view part) {
      return std::any_of(texts.begin(), texts.end(), [&](auto& text) { return text.find(part) != text.npos; });
    };
    EXPECT_TRUE(mentions(u"Guarded [0]->[5]")) << testing::PrintToString(texts);
    EXPECT_FALSE(mentions(u"Offset"));
    Press(kEnter);
  });
  EXPECT_EQ(Stored().offset, 0);
  EXPECT_EQ(Stored().guarded, 5);
  EXPECT_EQ(request, efi::BrowserActionRequest::Reset) << "the stored value asks for its reset";
}

TEST_F(GuestFormsTest, WhatTheDriverChangesInItsStoreWhileItAnswersIsToldAsStoredAndNotWrittenBack) {
  // Confirming the guarded value, the driver turns the mask off by itself, as one does with a choice that a deleted
  // key has made meaningless.
  driver.onCallback = [&](forms::FormDriver::Call call) {
    if (call.action == efi::BrowserAction::Changed && call.question == Guest::Question::Guarded) {
      driver.buffer[offsetof(Guest::GuestSettings, mask)] = 0;
    }
    return Status::Success;
  };
  driver.buffer[offsetof(Guest::GuestSettings, mask)] = 0x21;
  InSendForm([&] {
    Enter(u"Offset", u"-7");
    Enter(u"Guarded", u"5");
    EXPECT_THAT(RowOf(u"Mask"), Contains(u"0"));
    Press(ScanCode::F10);
    const std::vector<std::u16string> lines = TextsIn(*pages::TopScreen()->GetElement());
    const auto place = [&](std::u16string_view line) { return std::find(lines.begin(), lines.end(), line); };
    EXPECT_LT(place(u"Offset [0]->[-7]"), place(u"Already stored by their drivers, and applied by a reset:"));
    EXPECT_LT(place(u"Already stored by their drivers, and applied by a reset:"), place(u"Mask [21]->[0]"));
    EXPECT_NE(place(u"Mask [21]->[0]"), lines.end()) << testing::PrintToString(lines);
    Press(kEnter);
  });
  EXPECT_EQ(Stored().mask, 0) << "the save does not write the old value back";
  EXPECT_EQ(Stored().offset, -7);
}

TEST_F(GuestFormsTest, AStoreThatMovesByItselfIsNotReviewedAsAChangeNorGivenBackItsOldValue) {
  // Values that setup takes as they are stored, so that nothing but the driver changes them.
  Guest::GuestSettings settings{.mode = 2, .wide = 0x12345678};
  CopyBytes(driver.buffer, BytesOf(settings));
  InSendForm([&] {
    // As a driver does whose value is the time of the moment.
    driver.buffer[offsetof(Guest::GuestSettings, mask)] = 0x21;
    Press(ScanCode::F10);
    EXPECT_TRUE(Shows(u"You have not made any changes to the BIOS settings."));
    EXPECT_FALSE(Shows(u"Mask [21]->[0]"));
    Press(kEnter);
  });
  EXPECT_THAT(driver.configurations, IsEmpty());
  EXPECT_EQ(Stored().mask, 0x21);
}

TEST_F(GuestFormsTest, ALinkOpensUnlessItsDriverRefusesIt) {
  const struct {
    Status answer;
    bool opens;
  } kCases[] = {
      {Status::Success, true},
      {Status::NotFound, true},
      {Status::Unsupported, true},
      {Status::AccessDenied, false},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(LogArgument(test.answer).text);
    driver.onCallback = [&](forms::FormDriver::Call call) {
      return call.action == efi::BrowserAction::Changing ? test.answer : Status::Success;
    };
    InSendForm([&] {
      OpenRow(u"Guarded Link");
      EXPECT_EQ(Shows(u"Guest Driver\\Second Form"), test.opens);
      EXPECT_EQ(Shows(u"Guarded Link"), !test.opens);
    });
  }
}

TEST_F(GuestFormsTest, APageThatItsDriverPublishesAgainAsItOpensIsBuiltAndShownOnce) {
  driver.onCallback = [&](forms::FormDriver::Call call) {
    if (call.question == Guest::Question::GuardedLink && call.action == efi::BrowserAction::Changing) {
      auto* database = Locate<efi::HiiDatabase>();
      const auto* list = reinterpret_cast<const efi::PackageListHeader*>(Guest::PackageList().data());
      EXPECT_EQ(database->UpdatePackageList(database, handle, list), Status::Success);
    }
    return Status::Success;
  };
  InSendForm([&] {
    const auto shown = [&] {
      return std::count_if(firmware.log.begin(), firmware.log.end(), [](const std::string& line) {
        return line.starts_with("page shown: Guest Driver\\Second");
      });
    };
    OpenRow(u"Guarded Link");
    RunFor(50ms);
    EXPECT_TRUE(firmware.Logged("forms changed"));
    EXPECT_TRUE(Shows(u"Guest Driver\\Second Form"));
    EXPECT_EQ(shown(), 1);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Guest Driver\\Second Form")) << "the focus on the page's first row";
  });
}

TEST_F(GuestFormsTest, RunsLeaveNothingBehindAndDoNotNest) {
  const auto visit = [&] {
    OpenRow(u"More");
    EXPECT_TRUE(Shows(u"Guest Driver\\Second Form"));
    OpenRow(u"Round");
    InModal([&] { EXPECT_EQ(SendForm(), Status::Unsupported); }, [&] { Press(kEnter); });
  };
  const auto inUse = [&] {
    return std::tuple(firmware.pool.Blocks(), firmware.clock.OpenEvents(), firmware.hii.StringIds(),
                      firmware.handles.InstalledProtocols());
  };
  const efi::BootConsoleServices textServices = engine::BootConsole();
  InSendForm(visit);
  const auto afterFirst = inUse();
  for (int run = 0; run < 5; ++run) InSendForm(visit);
  EXPECT_EQ(inUse(), afterFirst);
  EXPECT_TRUE(SameBytes(BytesOf(textServices), BytesOf(engine::BootConsole())));
}

TEST_F(GuestFormsTest, TheMenuServiceAnswersWithTheCallersPosition) {
  const auto label = [](Str text) { return static_cast<efi::StringId>(text); };
  efi::PostMenuItem items[] = {{.label = label(Str::Yes)},
                               {.label = label(Str::Warning), .kind = efi::MenuItemKind::AbortKey},
                               {.label = efi::PostMenuItem::kPlaceholder},
                               {.label = label(Str::No)}};
  uint16_t selection = 0;
  const auto showMenu = [&] {
    return engine::BootConsole().ShowPostMenu(nullptr, label(Str::Boot), 0, items, std::size(items), &selection);
  };
  InSetup([&] {
    InModal([&] { EXPECT_EQ(showMenu(), Status::Unsupported); }, [&] { Press(ScanCode::Escape); });
    InModal([&] { EXPECT_EQ(showMenu(), Status::Success); },
            [&] {
              EXPECT_FALSE(Shows(u"WARNING"));
              Press(ScanCode::F10);
              Press(ScanCode::Down);
              SaveScreenshot("menu_service");
              Press(kEnter);
            });
  });
  EXPECT_EQ(selection, 3);
  EXPECT_EQ(items[2].kind, efi::MenuItemKind::Normal) << "the caller's items are only read";
}

TEST_F(GuestFormsTest, ThePagesFollowAFormSetThatComesAndGoes) {
  driver.onCallback = [&](forms::FormDriver::Call call) {
    auto* database = Locate<efi::HiiDatabase>();
    if (call.question == Guest::Question::Act && call.action == efi::BrowserAction::Changing) {
      database->RemovePackageList(database, handle);
    }
    return Status::Success;
  };
  InSetup([&] {
    ClickText(u"Advanced");
    driver.buffer[0] = 3;
    Publish();
    RunFor(50ms);
    OpenRow(u"Guest Driver");
    EXPECT_TRUE(Shows(u"Advanced\\Guest Driver"));
    EXPECT_THAT(RowOf(u"Mode"), Contains(u"Fast")) << "the stored value, not the default";
    OpenRow(u"Act");
    RunFor(50ms);
    EXPECT_FALSE(Shows(u"Guest Driver"));
    EXPECT_TRUE(Shows(u"CPU Configuration"));
  });
}

TEST_F(GuestFormsTest, QuestionsWithARefreshIntervalAreReadAgainAndATimedActionRewritesTheRowsAbove) {
  constexpr auto kTicks = 4;
  int counted = 0;
  driver.onCallback = [&](forms::FormDriver::Call call) {
    if (call.question != Guest::Question::Count || call.action != efi::BrowserAction::Changing) return Status::Success;
    auto* strings = Locate<efi::HiiString>();
    const std::u16string text = Widen(std::to_string(++counted));
    return strings->SetString(strings, handle, Guest::String::Counter, "en-US", text.c_str(), nullptr);
  };
  const auto retrieved = [&] {
    const std::string call = "RETRIEVE " + std::to_string(Guest::Question::Polled) + " = ";
    return std::count_if(driver.calls.begin(), driver.calls.end(),
                         [&](const std::string& made) { return made.starts_with(call); });
  };
  InSendForm([&] {
    OpenRow(u"More");
    EXPECT_THAT(RowOf(u"Polled"), Contains(u"Off"));
    driver.buffer[offsetof(Guest::GuestSettings, polled)] = 1;
    const auto before = retrieved();
    RunFor(1s);
    EXPECT_THAT(RowOf(u"Polled"), Contains(u"On")) << "a change in the driver's storage is shown";
    EXPECT_EQ(retrieved(), before) << "and needs no call";

    RunFor(kTicks * 1s);
    EXPECT_GE(retrieved(), before + kTicks - 1) << "an unchanged value is asked for";
    EXPECT_GE(counted, kTicks);
    EXPECT_THAT(RowOf(u"Counter"), Contains(Widen(std::to_string(counted))));
  });
}

}  // namespace
