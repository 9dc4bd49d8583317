#include "engine/boot/boot_flow.h"
#include "engine/boot/boot_options.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/variables.h"
#include "forms/browser/setup_run.h"
#include "pages/dialogs/change_review.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/screen_stack.h"
#include "tests/firmware/volume.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/byte_writer.h"
#include "uefi/event.h"
#include "uefi/load_option.h"
#include "uefi/platform/board_service.h"
#include "uefi/protocol.h"
#include "ui/screen_scale.h"

namespace {

using efi::ScanCode;
using fake::kEnter;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class AdvancedModeTest : public SetupTest {
 protected:
  void OpenBootConfiguration() {
    ClickText(u"Boot");
    OpenRow(u"Boot Configuration");
  }

  void EnableFastBoot() {
    OpenBootConfiguration();
    Choose(u"Fast Boot", u"Enabled");
  }

  void RunExitAction(std::u16string_view action, std::u16string_view answer = u"Ok") {
    ClickText(u"Exit");
    OpenRow(action);
    ClickText(answer);
  }

  std::vector<uint16_t> StoredOrder() { return ReadVariableArray<uint16_t>(kBootOrder); }

  // Memory runs short once the password has been asked for: too short for a copy of the Setup variable.
  Status RunSetupShortOfMemory() {
    StartDriver();
    const auto shortage =
        Event::OnProtocol(efi::kSetupEnterEvent, [this] { firmware.pool.sizeLimit = sizeof(efi::SetupVariable) - 1; });
    const Status status = forms::RunSetup();
    firmware.pool.sizeLimit = SIZE_MAX;
    return status;
  }
};

TEST_F(AdvancedModeTest, TheSecureBootStateChangedUnderneathIsToldAsStoredAndNeedsNoReset) {
  const auto put = [&](const char16_t* name, uint8_t value) {
    firmware.variables.Put({name, efi::kGlobalVariableGuid}, Bytes{value});
  };
  put(u"SecureBoot", 1);
  put(u"SetupMode", 0);
  const bool left = InSetup([&] {
    for (int tab = 0; tab < 4; ++tab) Press(ScanCode::Right);
    // Another driver's page deletes the platform key, and the board's rows follow as the page is shown.
    put(u"SecureBoot", 0);
    put(u"SetupMode", 1);
    OpenRow(u"Secure Boot");
    ASSERT_THAT(RowOf(u"Platform Key (PK)"), Contains(u"Not Installed"));
    Press(ScanCode::F10);
    const std::vector<std::u16string> lines = TextsIn(*pages::TopScreen()->GetElement());
    const auto heading = std::find(lines.begin(), lines.end(), engine::GetHiiString(Str::StoredByDrivers));
    const auto key = std::find(lines.begin(), lines.end(), u"Platform Key (PK) [Installed]->[Not Installed]");
    EXPECT_LT(heading, key) << testing::PrintToString(lines);
    EXPECT_NE(key, lines.end());
    EXPECT_FALSE(Shows(engine::GetHiiString(Str::NoChanges)));
    Press(ScanCode::Escape);
    pages::OpenExitWithoutSavingDialog();
    const std::vector<std::u16string> quit = TextsIn(*pages::TopScreen()->GetElement());
    EXPECT_TRUE(std::any_of(quit.begin(), quit.end(), [](auto& text) {
      return text.find(u"Platform Key (PK) [Installed]->[Not Installed]") != text.npos;
    })) << testing::PrintToString(quit);
    Press(kEnter);
  });
  EXPECT_TRUE(left);
  EXPECT_THAT(firmware.resets, IsEmpty()) << "nothing waits for a reset";
}

TEST_F(AdvancedModeTest, KeysLeadIntoASubPageAndBackToWhereTheyLeft) {
  const bool left = InSetup([&] {
    EXPECT_TRUE(Shows(u"The language of the setup screens. It changes at once."));
    for (int tab = 0; tab < 4; ++tab) Press(ScanCode::Right);
    OpenRow(u"Secure Boot");
    EXPECT_TRUE(Shows(u"Boot\\Secure Boot"));

    Press(ScanCode::Right);
    Press(ScanCode::Left);
    EXPECT_TRUE(Shows(u"Boot\\Secure Boot")) << "a tab keeps its sub-page";

    Press(ScanCode::Escape);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Secure Boot"));
    Press(ScanCode::Escape);
    EXPECT_TRUE(Shows(u"Quit without saving?"));
    Press(ScanCode::Escape);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Secure Boot"));
    EXPECT_TRUE(MatchesFullRepaint());
    Press(ScanCode::Escape);
    Press(kEnter);
  });
  EXPECT_TRUE(left);
  EXPECT_THAT(firmware.resets, IsEmpty());
}

TEST_F(AdvancedModeTest, TheTabKeyGoesRoundTheBarsAndBackIntoThePage) {
  InSetup([&] {
    Press(efi::kCharTab);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Last Modified"));
    Press(efi::kCharTab);
    Press(efi::kCharTab);
    EXPECT_THAT(FocusedTexts(), Contains(u"System Language"));
  });
}

TEST_F(AdvancedModeTest, TabsCanBeChangedFasterThanTheySlide) {
  ChangeSetup([](efi::SetupVariable& setup) { setup.animationsOff = false; });
  InSetup([&] {
    for (int tab = 0; tab < 4; ++tab) {
      Press(ScanCode::Right);
      RunFor(100ms);
    }
    Press(kEnter);
    FinishAnimations();
    EXPECT_TRUE(Shows(u"Boot\\Boot Configuration"));
    EXPECT_FALSE(Shows(u"Chassis Fan 1 Speed"));
    EXPECT_TRUE(MatchesFullRepaint());
  });
}

TEST_F(AdvancedModeTest, AChangeIsReviewedSavedAndLogged) {
  InSetup([&] {
    OpenBootConfiguration();
    EXPECT_THAT(RowOf(u"USB Support"), IsEmpty());
    Choose(u"Fast Boot", u"Enabled");
    EXPECT_THAT(RowOf(u"USB Support"), ElementsAre(u"USB Support", u"Keyboard and Mouse"));
    FocusRow(u"POST Delay Time");
    Type(u"12");
    Press(ScanCode::F10);
    EXPECT_TRUE(Shows(u"Fast Boot [Disabled]->[Enabled]"));
    EXPECT_TRUE(Shows(u"POST Delay Time [3]->[12]")) << "what is being typed counts";
    firmware.clock.SetWallTime({2025, 3, 9, 7, 5, 0, 0, 0, 0, 0, 0});
    Press(kEnter);
  });
  EXPECT_THAT(firmware.resets, ElementsAre(efi::ResetType::Warm));
  EXPECT_TRUE(StoredSetup().fastBoot);
  EXPECT_EQ(firmware.variables.Get(pages::kBiosEventLog), ByteWriter()
                                                              .WideString(u"[2025/03/09 07:05:00]")
                                                              .WideString(u"Fast Boot [Disabled]->[Enabled]")
                                                              .WideString(u"POST Delay Time [3]->[12]")
                                                              .Take());
  InSetup([&] {
    ClickText(u"Last Modified");
    EXPECT_TRUE(Shows(u"[2025/03/09 07:05:00]"));
  });
}

TEST_F(AdvancedModeTest, AFailedSaveStaysInSetupWithTheEdits) {
  const bool left = InSetup([&] {
    EnableFastBoot();
    firmware.variables.writeFilter = [](std::u16string_view name) {
      return name == u"Setup" ? Status::OutOfResources : Status::Success;
    };
    Press(ScanCode::F10);
    InModal([&] { Press(kEnter); }, [&] { ClickText(u"Ok"); });
    EXPECT_THAT(RowOf(u"Fast Boot"), Contains(u"Enabled"));
  });
  EXPECT_FALSE(left);
  EXPECT_FALSE(VariableExists(pages::kBiosEventLog));
}

TEST_F(AdvancedModeTest, EachWayOutStoresAndResetsAsItSays) {
  struct Case {
    std::vector<const char16_t*> actions;
    bool stored;
    bool resets;
  };
  const Case kCases[] = {
      {{u"Save Changes & Exit"}, true, true},
      {{u"Discard Changes & Exit"}, false, false},
      {{u"Discard Changes & Reset"}, false, true},
      {{u"Save Changes", u"Discard Changes & Exit"}, true, true},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(testing::PrintToString(test.actions.front()));
    ChangeSetup([](efi::SetupVariable& setup) { setup.fastBoot = false; });
    engine::Changes() = {};
    firmware.resets.clear();
    EXPECT_TRUE(InSetup([&] {
      EnableFastBoot();
      for (const char16_t* action : test.actions) RunExitAction(action);
    }));
    EXPECT_EQ(StoredSetup().fastBoot, test.stored);
    EXPECT_EQ(firmware.resets.size(), test.resets);
  }
}

TEST_F(AdvancedModeTest, DefaultsAndPreviousValuesReplaceTheEditsUnlessCancelled) {
  ChangeSetup([](efi::SetupVariable& setup) { setup.numLock = false; });
  InSetup([&] {
    EnableFastBoot();
    RunExitAction(u"Save as User Defaults");
    ClickText(u"Boot");

    Press(ScanCode::F5);
    ClickText(u"Cancel");
    EXPECT_THAT(RowOf(u"Fast Boot"), Contains(u"Enabled"));
    Press(ScanCode::F5);
    ClickText(u"Ok");
    FinishAnimations();
    EXPECT_THAT(RowOf(u"Fast Boot"), Contains(u"Disabled"));
    EXPECT_THAT(RowOf(u"Boot up NumLock State"), Contains(u"Enabled"));

    Press(ScanCode::F2);
    ClickText(u"Ok");
    EXPECT_THAT(RowOf(u"Boot up NumLock State"), Contains(u"Disabled"));

    RunExitAction(u"Restore User Defaults");
    EXPECT_TRUE(WorkingSetup().fastBoot);
  });
}

TEST_F(AdvancedModeTest, BootOptionsAreNumberedWithoutGapsReorderedDisabledAndDeleted) {
  AddBootOption(1, u"First");
  AddBootOption(2, u"Unseen", LoadOption::kActive | LoadOption::kHidden);
  AddBootOption(3, u"Second");
  AddBootOption(4, u"Third");
  AddBootOption(5, u"Doomed");
  InSetup([&] {
    ClickText(u"Boot");
    EXPECT_THAT(RowOf(u"Boot Option #2"), Contains(u"Second"));
    OpenRow(u"Delete an Option");
    OpenRow(u"Delete Boot Option");
    InModal([&] { ClickText(u"Doomed"); }, [&] { ClickText(u"Ok"); });
    Press(ScanCode::Escape);
    EXPECT_THAT(RowOf(u"Boot Option #4"), IsEmpty());

    Choose(u"Boot Option #1", u"Third");
    EXPECT_THAT(RowOf(u"Boot Option #3"), Contains(u"First"));
    Choose(u"Boot Option #2", u"Disabled");
    RunExitAction(u"Save Changes & Exit");
  });
  EXPECT_THAT(StoredOrder(), ElementsAre(4, 1, 3, 2));
  EXPECT_FALSE(engine::FindBootOptionByNumber(3)->IsActive());
  EXPECT_FALSE(VariableExists(OptionVariable(kBootOptionPrefix, 5).id()));
}

TEST_F(AdvancedModeTest, BootOverrideStartsTheEntryShownUnlessAResetIsDue) {
  AddBootOption(7, u"Seven");
  AddBootOption(2, u"Two");
  InSetup([&] {
    ClickText(u"Boot");
    Press(ScanCode::End);
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Seven"));
    Press(kEnter);
    EXPECT_THAT(started, ElementsAre(u"Seven"));
    EXPECT_TRUE(MatchesFullRepaint());

    engine::Changes().resetRequired = true;
    Press(kEnter);
    EXPECT_TRUE(Shows(u"Save configuration and reset?"));
    EXPECT_EQ(started.size(), 1u);
  });
}

TEST_F(AdvancedModeTest, ALanguageTakesEffectAtOnceFromEitherPlace) {
  InSetup([&] {
    ClickText(u"English");
    ClickText(u"Deutsch");
    EXPECT_EQ(AsciiTextOf(firmware.variables.Get(engine::kPlatformLang)), "de-DE");
    EXPECT_THAT(FocusedTexts(), Contains(u"Deutsch"));
    EXPECT_FALSE(Shows(u"English"));
  });
}

TEST_F(AdvancedModeTest, WorksAtAnotherSizeAndWithoutPictures) {
  firmware.display.Offer({{1280, 1024}});
  imageFiles.Uninstall();
  InSetup([&] {
    EXPECT_EQ(FindText(u"Main")->GetBounds().top / 10, ui::ScaleY(81) / 10);
    EXPECT_GT(FindText(u"Search on FAQ")->GetBounds().right, 1240);
    EnableFastBoot();
    EXPECT_TRUE(WorkingSetup().fastBoot);
    SaveScreenshot("scaled");
  });
}

TEST_F(AdvancedModeTest, SettingsThatCannotBeLoadedEndTheRunWithTheFailure) {
  EXPECT_EQ(RunSetupShortOfMemory(), Status::OutOfResources);
  EXPECT_TRUE(firmware.Logged("setup cannot load its forms"));
  EXPECT_FALSE(firmware.Logged("setup ready"));
}

TEST_F(AdvancedModeTest, AFlashToolAskedForRunsAlsoWhenTheSettingsCannotBeLoaded) {
  firmware.variables.Put(engine::kEnterPlimUpdate, Bytes{engine::kPlimUpdateRequested});
  WhenWaiting([&] {
    firmware.pool.sizeLimit = SIZE_MAX;
    EXPECT_TRUE(firmware.Logged("flash tool shown"));
    EXPECT_TRUE(firmware.Logged("update method popup shown"));
    Press(ScanCode::Escape);
    ExpectBox(u"Do you want to leave Plim Flash?", u"Yes");
    Press(ScanCode::Escape);
  });
  EXPECT_EQ(RunSetupShortOfMemory(), Status::OutOfResources);
  EXPECT_TRUE(firmware.Logged("setup cannot load its forms"));
  EXPECT_TRUE(firmware.Logged("flash tool left"));
}

TEST_F(AdvancedModeTest, TheToolTabStartsAShellAndTheScreenComesBackAfterwards) {
  const fake::Volume stick;
  const auto shell = [&](std::u16string name) {
    return [this, name](efi::LoadedImage&) {
      started.push_back(name);
      // A shell clears the screen to its own.
      efi::GraphicsOutput& graphics = *Locate<efi::GraphicsOutput>();
      efi::BltPixel black{};
      graphics.Blt(&graphics, &black, efi::BltOperation::VideoFill, 0, 0, 0, 0, 1024, 768, 0);
      return Status::Success;
    };
  };
  const auto launch = [&](std::u16string_view prompt) {
    ClickText(u"Tool");
    OpenRow(prompt);
  };
  const auto expectToolTabBack = [&] {
    EXPECT_TRUE(Shows(u"Launch EFI Shell from USB Drives"));
    EXPECT_TRUE(MatchesFullRepaint()) << "the screen is drawn again";
  };
  InSetup([&] {
    launch(u"Launch Built-in EFI Shell");
    EXPECT_TRUE(Shows(u"WARNING")) << "without a shell to start";
    EXPECT_TRUE(Shows(engine::GetHiiString(Str::NoShellFound)));
    Press(kEnter);
    expectToolTabBack();

    firmware.images.Add(DevicePath()
                            .AppendNode(efi::FirmwareVolumeNode{fake::Images::kOwnVolume})
                            .AppendNode(efi::FirmwareFileNode{kShellFile}),
                        shell(u"built-in"));
    firmware.images.Add(fake::Volume::UsbPath().AppendFilePath(u"\\Shellx64.efi"), shell(u"from the stick"));
    for (const std::u16string_view prompt : {u"Launch Built-in EFI Shell", u"Launch EFI Shell from USB Drives"}) {
      launch(prompt);
      expectToolTabBack();
    }
    EXPECT_THAT(started, ElementsAre(u"built-in", u"from the stick"));
  });
}

TEST_F(AdvancedModeTest, F1AndTheHotKeysButtonShowTheGeneralHelpButNotOverTheEasyMode) {
  InSetup([&] {
    for (const auto& open :
         std::vector<std::function<void()>>{[&] { Press(ScanCode::F1); }, [&] { ClickText(u"Hot Keys"); }}) {
      open();
      EXPECT_TRUE(Shows(u"General Help"));
      EXPECT_TRUE(Shows(engine::GetHiiString(Str::GeneralHelpKeys)));
      Press(kEnter);
      EXPECT_FALSE(Shows(u"General Help"));
    }
    Press(ScanCode::F7);
    Press(ScanCode::F1);
    EXPECT_FALSE(Shows(u"General Help"));
  });
}

}  // namespace
