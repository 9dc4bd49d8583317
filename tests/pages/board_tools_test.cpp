// The screen capture, the flash tool and the tuning profiles, with a stick behind a disk.
#include "pages/screen_stack.h"
#include "pages/tools/staged_update.h"
#include "pages/tools/volumes.h"
#include "tests/firmware/volume.h"
#include "tests/pages/fake_flash_service.h"
#include "tests/pages/firmware_images.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/platform/board_service.h"
#include "uefi/text.h"

namespace pages {
namespace {

using efi::ScanCode;
using testing::ElementsAre;
using Verdict = StagedUpdate::Verdict;

// Runs the screen capture, the flash tool and the tuning profile page against fake volumes. Tool
// pages and boxes wait for input in loops of their own, so a test queues its answers first and
// then presses the key that opens them. Each test gets a fresh disk, stick and flash service.
class BoardToolsTest : public SetupTest {
 protected:
  // 15 << 20 is 15728640 bytes, which the tools list as "15 MB". That label is part of the rows
  // that the tests click, so changing the capacity here breaks those clicks.
  BoardToolsTest() { stick.capacity = 15 << 20; }

  void OpenTool(std::u16string_view row) {
    ClickText(u"Tool");
    OpenRow(row);
  }

  // Both Enter presses accept whatever is focused, first to reach the update method and then to
  // take the default one. A change of default focus would therefore send all callers to another
  // page.
  void OpenFlashPage() {
    OpenTool(u"Velmora Plim Flash Utility");
    Press(fake::kEnter);
    SaveScreenshot("update_method");
    Press(fake::kEnter);
  }

  // With the page open, whose loop is then the one that waits.
  void InProfilePage(const std::function<void()>& steps) {
    InModal([&] { OpenTool(u"Velmora Tuning Profile"); },
            [&] {
              steps();
              // The exit question belongs to this helper, so the steps must leave the page open.
              // It is expected before Escape because the box opens and is answered while the key
              // press is still being handled.
              ExpectBox(u"Do you want to exit Tuning Profile?", u"Yes");
              Press(ScanCode::Escape);
            });
  }

  // The name prompt, the outcome box and the key are set up in reverse: Press runs last because
  // the page asks for the name and reports the outcome before Press returns.
  void SaveAs(fake::Key key, std::u16string name, std::u16string outcome) {
    WhenWaiting([this, name] {
      Type(name);
      Press(fake::kEnter);
    });
    ExpectBox(outcome);
    Press(key);
  }

  // Loading acts on the focused row, so a caller must have a profile in the list with the focus on
  // it. Two boxes follow in this order: the question, then the outcome.
  void LoadFirstProfile(std::u16string outcome) {
    ExpectBox(u"Do you want to load the BIOS settings?", u"Yes");
    ExpectBox(outcome);
    Press(fake::kEnter);
  }

  // Members are built in declaration order, which makes the disk fs0 and the stick fs1. Volumes
  // that a test adds follow from fs2, and the expected paths rely on this numbering.
  fake::Volume disk{DevicePath().AppendNode(efi::SataNode{})};
  fake::Volume stick;
  FlashServices flash{firmware};
};

TEST_F(BoardToolsTest, OnlyUsbVolumesThatAreNotDiscsCountAsSticks) {
  // This volume takes the name fs2 and is missing from the result: a USB node alone is not enough
  // when a CD-ROM node follows it. The next one, with two USB nodes, counts as a stick and is fs3.
  const fake::Volume disc(DevicePath().AppendNode(efi::UsbNode{}).AppendNode(efi::CdRomNode{}));
  const fake::Volume behindHub(DevicePath().AppendNode(efi::UsbNode{}).AppendNode(efi::UsbNode{}));
  std::vector<std::u16string> names;
  for (const Volume& volume : FindUsbFileSystems()) names.push_back(volume.NameWithSize());
  EXPECT_THAT(names, ElementsAre(u"fs1:\\ [15 MB]", u"fs3:\\ [64 MB]"));
}

TEST_F(BoardToolsTest, APathStaysBounded) {
  Folder folder(FindUsbFileSystems().front());
  // The first ".." is already at the root and changes nothing. A and B are then entered, and the
  // last ".." drops B, which leaves fs1:\A\.
  for (const auto* name : {u"..", u"A", u"B", u".."}) folder.Enter(name);
  EXPECT_EQ(folder.Path(), u"fs1:\\A\\");
  // The path has 7 characters, so the first long name makes it 7 + 200 + 1 = 208. The second would
  // make it 409 and is not added, so the length stays at 208.
  for (int level = 0; level < 2; ++level) folder.Enter(std::u16string(200, u'x'));
  EXPECT_EQ(folder.Path().size(), 208u);
}

// Formats the status with LogArgument instead of spelling out its text, so the expectation follows
// the wording that the log helper gives a status.
std::string NotWritten(std::string_view path, Status cause) {
  return std::string(path) + " not written: " + LogArgument(cause).text;
}

TEST_F(BoardToolsTest, ACaptureIsNamedByVolumeAndTimeAndItsFailuresAreShownAndLeaveNoFile) {
  const auto capture = [&](uint8_t second, std::u16string outcome) {
    const efi::Time time{.year = 2018, .month = 4, .day = 19, .hour = 10, .minute = 20, .second = second};
    // Runs inside the target picker that the F12 further down opens. F12 is pressed again there,
    // and the check after the capture shows that no second picker stays behind.
    WhenWaiting([&] {
      Press(ScanCode::F12);
      SaveScreenshot("capture_target");
      // The file name holds the time to the second, so the clock is set right before the click
      // that saves. 2018-04-19 10:20:30 becomes 180419102030.
      RuntimeServices().SetTime(&time);
      // The picker numbers the sticks by themselves, so the stick is fs0 here, while the outcome
      // box and the log call the same volume fs1.
      ClickText(u"fs0:\\ [USB 15 MB]");
    });
    ExpectBox(outcome);
    Press(ScanCode::F12);
    EXPECT_EQ(TopScreen(), CurrentPage());
  };
  InSetup([&] {
    capture(30, u"Image saved in fs1:\\180419102030.BMP");
    EXPECT_EQ(stick.Get(u"180419102030.BMP").size(), 3145782u);
    // Put is not held to the capacity: 13631488 bytes of ballast and the 3145782 of the first
    // image already exceed 15728640. The next capture therefore finds no room at all.
    stick.Put(u"ballast", Bytes(13 << 20));
    const std::vector<std::u16string> files = stick.Files();

    capture(31, u"USB flash drive is out of resources.");
    EXPECT_EQ(stick.Files(), files) << "no file that nothing can open";
    EXPECT_TRUE(firmware.Logged(NotWritten("fs1:\\180419102031.BMP", Status::VolumeFull)));

    // From here each write fails with this status, whatever room there is. The user is told about
    // NTFS, while the log keeps the real cause.
    stick.writeStatus = Status::WriteProtected;
    capture(32, u"USB flash drive with NTFS format is not supported.");
    EXPECT_TRUE(firmware.Logged(NotWritten("fs1:\\180419102032.BMP", Status::WriteProtected)));
  });
  EXPECT_EQ(stick.Files(), (std::vector<std::u16string>{u"180419102030.BMP", u"ballast"}));
  // Failed captures must close their handles too, not just remove the file they began.
  EXPECT_EQ(stick.OpenFiles(), 0u);
}

TEST_F(BoardToolsTest, AProfileOrListThatCannotBeWrittenLeavesTheStickAsItWasAndLogsWhy) {
  const fake::Key saveList(ScanCode::F2, efi::kRightControlPressed);
  // A full stick keeps the page open; on one that refuses every change the page closes.
  const struct {
    const char* what;
    Status cause;
    const char16_t* box;
    bool closes;
  } cases[] = {
      {"full", Status::VolumeFull, u"Tuning Profile failed to save the profile.", false},
      {"write-protected", Status::WriteProtected, u"USB flash drive with NTFS format is not supported.", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // The third volume, hence fs2 in the paths below. It is destroyed at the end of each round, so
    // the next round gets the same name.
    fake::Volume own;
    own.Put(u"OLD.CMO", Bytes(3, 1));
    // OLD.CMO takes 3 bytes, which leaves 16 free: too few for a profile or a settings list.
    if (test.cause == Status::VolumeFull) own.capacity = 3 + 16;
    own.writeStatus = test.cause == Status::WriteProtected ? test.cause : Status::Success;
    const std::vector<std::u16string> files = own.Files();
    firmware.log.clear();
    InSetup([&] {
      // F2 alone writes the profile, MYOC.CMO. With the right Ctrl key it writes the readable
      // list, MYOC_setting.txt. Both must fail alike.
      for (const fake::Key& key : {fake::Key(ScanCode::F2), saveList}) {
        InModal([&] { OpenTool(u"Velmora Tuning Profile"); },
                [&] {
                  ClickText(u"fs2:\\");
                  SaveAs(key, u"MYOC", test.box);
                  // A page that has closed itself asks no exit question, so expecting one here
                  // would leave an answer waiting for a box that never comes.
                  if (test.closes) return;
                  ExpectBox(u"Do you want to exit Tuning Profile?", u"Yes");
                  Press(ScanCode::Escape);
                });
      }
    });
    EXPECT_EQ(own.Files(), files);
    EXPECT_TRUE(firmware.Logged(NotWritten("fs2:\\MYOC.CMO", test.cause)));
    EXPECT_TRUE(firmware.Logged(NotWritten("fs2:\\MYOC_setting.txt", test.cause)));
  }
}

TEST_F(BoardToolsTest, TheResidentServiceJudgesFirstAndIsAlwaysPutBack) {
  constexpr Status kGood = Status::Success;
  constexpr Status kBad = Status::SecurityViolation;
  // The cases show the order of the checks. The 17 MiB volume has no driver either, yet it is
  // refused instead of being called no firmware, so size comes before the search for a driver. An
  // image that the resident service refuses has loaded no driver, while one refused by its own
  // driver has loaded one.
  const struct {
    const char* what;
    Bytes file;
    Status resident, load, own;
    Verdict verdict;
    int driversLoaded;
  } cases[] = {
      {"accepted", images::Capsule(images::PlainImage()), kGood, kGood, kGood, Verdict::Accepted, 1},
      {"junk", Bytes(5000, 'x'), kGood, kGood, kGood, Verdict::NotFirmware, 0},
      {"no driver", images::Volume({}), kGood, kGood, kGood, Verdict::NotFirmware, 0},
      {"larger than the buffer", images::Volume({}, 17 << 20), kGood, kGood, kGood, Verdict::Refused, 0},
      {"not authentic", images::PlainImage(), kBad, kGood, kGood, Verdict::Refused, 0},
      {"driver does not load", images::PlainImage(), kGood, kBad, kGood, Verdict::NotFirmware, 1},
      {"refused by its own driver", images::PlainImage(), kGood, kGood, kBad, Verdict::Refused, 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    ModuleState<ResidentService>().verdict = test.resident;
    ModuleState<ImageService>().verdict = test.own;
    flash.loadStatus = test.load;
    flash.driversLoaded = 0;
    // The temporary object is gone at the end of this statement, so the checks below see what its
    // destruction leaves: the resident service as the sole flash service and no loaded image.
    EXPECT_EQ(StagedUpdate().ValidateFirmwareImage(test.file), test.verdict);
    EXPECT_EQ(flash.driversLoaded, test.driversLoaded);
    EXPECT_THAT(LocateAll<efi::FlashService>(), ElementsAre(&ModuleState<ResidentService>()));
    EXPECT_EQ(firmware.images.Loaded(), 0u);
  }
}

TEST_F(BoardToolsTest, TheFlashToolBrowsesWarnsAndReportsAFailedWrite) {
  // With this setting on, the important notice comes before the question about reading the file.
  // The folder test leaves it alone and gets the question at once.
  ChangeSetup([](efi::SetupVariable& setup) { setup.tpm.securityDeviceSupport = 1; });
  stick.Put(u"BIOS\\new.CAP.old", images::PlainImage());
  stick.Put(u"BIOS\\a.Cap", images::PlainImage());
  // The write blocks the test's own steps, so the progress screen is looked at from a log line
  // that the fake flash writes in the middle of its work.
  firmware.OnLog("fake flash at work", [&] {
    EXPECT_TRUE(Shows(u"Processing...") && !Shows(u"Help"));
    SaveScreenshot("flash_progress");
  });
  InSetup([&] {
    OpenFlashPage();
    ClickText(u"fs1:\\ [15 MB]");
    Press(fake::kEnter);
    EXPECT_TRUE(Shows(u"File Path: fs1:\\BIOS\\"));
    Press(ScanCode::Down);
    Press(ScanCode::F10);
    SaveScreenshot("flash_tool");

    // The boxes are answered in the order given here, all within the one Enter press below. The
    // last one reports the failed write, after which the tool must be usable again and no reset
    // may follow.
    ExpectBox(u"Important Notice!!!", u"Yes");
    ExpectBox(u"Do you want to read this file?", u"Yes");
    ExpectBox(u"BIOS information:\n  Model: TARSEL X100M-PRO EDGE\n  Ver. 4012\n  Date: 01/02/2019", u"Yes");
    ExpectBox(u"The chip is locked.");
    Press(fake::kEnter);
    EXPECT_TRUE(Shows(u"Help") && Shows(u"Version: 4012") && !Shows(u"Processing..."));
    EXPECT_EQ(ModuleState<ImageService>().options, 0x40101u);
    EXPECT_THAT(firmware.resets, testing::IsEmpty());

    // Escape and the Exit button both ask. "No" must keep the tool open, or there would be no Exit
    // to click.
    ExpectBox(u"Do you want to leave Plim Flash?", u"No");
    Press(ScanCode::Escape);
    ExpectBox(u"Do you want to leave Plim Flash?", u"Yes");
    ClickText(u"Exit");
    EXPECT_THAT(FocusedTexts(), testing::Contains(u"Velmora Plim Flash Utility"));
  });
}

// The fake stamps every file with one time.
std::u16string FolderLine(std::u16string_view sizeColumn, std::u16string_view name) {
  return u"01/15/2024 09:30" + std::u16string(sizeColumn) + u"        " + std::u16string(name);
}

std::u16string DirectoryLine(std::u16string_view name) { return FolderLine(u"          <DIR>", name); }

// Right-aligns the size in 10 places after 5 spaces, 15 in total, as wide as the <DIR> column.
// Size 0 gets 9 spaces of padding and 3221225472 gets none. A size of more than 10 digits does not
// fit this helper.
std::u16string FileLine(size_t size, std::u16string_view name) {
  const std::u16string digits = Widen(std::to_string(size));
  return FolderLine(u"     " + std::u16string(10 - digits.size(), u' ') + digits, name);
}

TEST_F(BoardToolsTest, FolderLinesHaveTheirColumnsAndAnImageThatCannotBeOpenedEndsWithoutABox) {
  const Bytes image = images::PlainImage();
  stick.Put(u"BIOS\\locked.CAP", image);
  stick.Put(u"BIOS\\empty.CAP", {});
  stick.Put(u"BIOS\\sub\\x.CAP", {});
  stick.unopenable.insert(u"BIOS\\locked.CAP");
  constexpr uint64_t kThreeGiB = uint64_t{3} << 30;
  stick.Put(u"BIOS\\big.CAP", {});
  // Changes the size that the folder reports, not the data, so no 3 GiB file is needed. 3221225472
  // lies above the signed 32-bit limit of 2147483647.
  stick.listedSizes[u"BIOS\\big.CAP"] = kThreeGiB;
  InSetup([&] {
    OpenFlashPage();
    ClickText(u"fs1:\\ [15 MB]");
    ClickText(DirectoryLine(u"BIOS"));
    EXPECT_TRUE(Shows(DirectoryLine(u"..")) && Shows(DirectoryLine(u"sub")));
    EXPECT_TRUE(Shows(FileLine(image.size(), u"locked.CAP")) && Shows(FileLine(0, u"empty.CAP")));
    EXPECT_TRUE(Shows(FileLine(kThreeGiB, u"big.CAP"))) << "a size above 2 GiB is not negative";

    // Only the question is expected. A file that cannot be opened is logged without a box, whereas
    // the empty one below opens and gets a "Reading failed!" box.
    ExpectBox(u"Do you want to read this file?", u"Yes");
    ClickText(FileLine(image.size(), u"locked.CAP"));
    EXPECT_THAT(firmware.log, testing::Contains("image file not opened: error 7"));
    EXPECT_TRUE(Shows(u"File Path: fs1:\\BIOS\\")) << "and the tool goes on";

    ExpectBox(u"Do you want to read this file?", u"Yes");
    ExpectBox(u"Reading failed!");
    ClickText(FileLine(0, u"empty.CAP"));
    EXPECT_EQ(flash.driversLoaded, 0);
    SaveScreenshot("flash_file_list");
  });
}

TEST_F(BoardToolsTest, AProfileBringsSettingsBackUnlessItIsDamaged) {
  InSetup([&] {
    InProfilePage([&] {
      WorkingSetup().postReportSeconds = 7;
      SaveAs(ScanCode::F2, u"MYOC", u"BIOS settings saved: fs1:\\MYOC.CMO");
      SaveScreenshot("tuning_profile");
      WorkingSetup().postReportSeconds = 2;
      LoadFirstProfile(u"BIOS settings loaded successfully!");
      EXPECT_EQ(WorkingSetup().postReportSeconds, 7);

      WorkingSetup().postReportSeconds = 2;
      Bytes damaged = stick.Get(u"MYOC.CMO");
      // Flipping one bit must be enough for the file to count as damaged. An empty file is
      // reported differently, as one that could not be read.
      damaged[100] ^= 1;
      stick.Put(u"MYOC.CMO", damaged);
      LoadFirstProfile(u"Tuning Profile failed to load the profile. \n(File has been damaged)");
      stick.Put(u"MYOC.CMO", {});
      LoadFirstProfile(u"Tuning Profile failed to read the profile.");
      // The saved value was 7, so a 2 here shows that neither failed load changed the settings.
      EXPECT_EQ(WorkingSetup().postReportSeconds, 2);
    });
  });
}

TEST_F(BoardToolsTest, AProfileThatCannotBeOpenedClosesThePage) {
  stick.Put(u"MYOC.CMO", Bytes(3, 1));
  stick.unopenable.insert(u"MYOC.CMO");
  InSetup([&] {
    // InProfilePage is not used because the page closes by itself and never asks whether to exit.
    InModal([&] { OpenTool(u"Velmora Tuning Profile"); },
            [&] {
              ExpectBox(u"Do you want to load the BIOS settings?", u"Yes");
              Press(fake::kEnter);
            });
    EXPECT_TRUE(Shows(u"Velmora Tuning Profile")) << "the Tool tab, with the page's row";
    EXPECT_THAT(firmware.log, testing::Contains("profile page left"));
  });
}

TEST_F(BoardToolsTest, TheSettingsListReplacesALongerFileAndShowsUnsavedChanges) {
  const fake::Key save(ScanCode::F2, efi::kRightControlPressed);
  // Longer than the new list, so writing over its start without cutting the rest would leave x
  // characters at the end and fail the check of the last characters.
  stick.Put(u"MYOC_setting.txt", Bytes(100000, 'x'));
  InSetup([&] {
    // Changed in the working copy and never saved, so the list must be made from the working
    // settings.
    WorkingSetup().sataMode = efi::SataMode::Raid;
    InProfilePage([&] {
      SaveAs(save, u"MYOC", u"BIOS settings saved: fs1:\\MYOC_setting.txt");
      // Leaves 10 bytes free beside the first list, so a second list under another name cannot
      // fit.
      stick.capacity = stick.Get(u"MYOC_setting.txt").size() + 10;
      SaveAs(save, u"MORE", u"Tuning Profile failed to save the profile.");
    });
  });
  const std::u16string text = WideTextOf(stick.Get(u"MYOC_setting.txt"));
  EXPECT_TRUE(text.starts_with(u"\uFEFF[20") && text.ends_with(u"]\r\n"));
  EXPECT_NE(text.find(u"\r\nSATA Mode [RAID]\r\n"), text.npos);
}

TEST_F(BoardToolsTest, AFailingCodecLeavesTheOldProfile) {
  const efi::ProfileCodec failing = [](efi::ProfileMode, uint64_t*, void**) EFIAPI { return efi::ProfileResult{5}; };
  stick.Put(u"MYOC.CMO", Bytes(3, 1));
  InSetup([&] {
    InModal([&] { Locate<efi::BoardService>()->LaunchOcProfilePage(failing); },
            [&] {
              // Uses the name of the existing file on purpose: the codec fails on saving, and the
              // three old bytes must survive.
              SaveAs(ScanCode::F2, u"MYOC", u"Tuning Profile failed to save the profile.");
              LoadFirstProfile(u"Tuning Profile failed to load the profile.");
              ExpectBox(u"Do you want to exit Tuning Profile?", u"Yes");
              ClickText(u"Exit");
            });
  });
  EXPECT_EQ(stick.Get(u"MYOC.CMO"), Bytes(3, 1));
}

}  // namespace
}  // namespace pages
