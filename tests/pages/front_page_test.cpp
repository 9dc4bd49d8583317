#include "pages/front/front_page.h"

#include "engine/boot/boot_options.h"
#include "engine/variables/variables.h"
#include "pages/advanced/advanced_mode.h"
#include "pages/board/easy_mode_page.h"
#include "pages/dialogs/setup_actions.h"
#include "pages/front/device_icons.h"
#include "pages/screen_stack.h"
#include "tests/pages/setup_fixture.h"

namespace {

using efi::ScanCode;
using fake::kEnter;
using pages::kFrontPageLayoutOrder;
using testing::ElementsAre;
using testing::IsEmpty;
using Numbers = std::vector<uint16_t>;

class FrontPageTest : public SetupTest {
 protected:
  FrontPageTest() {
    AddBootOption(2, u"Two");
    AddBootOption(0, u"Zero");
    AddBootOption(1, u"One");
  }

  bool OnFrontPage(const std::function<void()>& steps) {
    return InSetup([&] {
      pages::OpenDiscardToFrontPageDialog();
      Press(kEnter);
      ASSERT_TRUE(Shows(u"Start"));
      steps();
    });
  }

  // From the left.
  std::u16string Tiles() {
    std::u16string names;
    Press(ScanCode::Home);
    for (int tile = 0; tile < 5; ++tile, Press(ScanCode::Right)) names += FocusedTexts().at(0) + u",";
    return names;
  }

  void OpenTile(const std::u16string& name) {
    for (int tile = 0; tile < 5 && FocusedTexts() != std::vector{name}; ++tile) Press(ScanCode::Right);
    Press(kEnter);
  }

  void DragText(std::u16string_view text, ui::Point by) {
    const ui::Point from = CenterOf(*FindText(text));
    Drag(from, {from.x + by.x, from.y + by.y});
  }
};

TEST_F(FrontPageTest, TilesLeadIntoSetupToTheShellAndOut) {
  firmware.images.Add(DevicePath()
                          .AppendNode(efi::FirmwareVolumeNode{fake::Images::kOwnVolume})
                          .AppendNode(efi::FirmwareFileNode{kShellFile}),
                      [&](efi::LoadedImage&) {
                        started.push_back(u"shell");
                        return Status::Success;
                      });
  EXPECT_FALSE(OnFrontPage([&] {
    SaveScreenshot("front_page");
    ClickText(u"Shell");
    EXPECT_THAT(started, ElementsAre(u"shell"));
    EXPECT_TRUE(Shows(u"Start"));
    ClickText(u"Setup");
    EXPECT_TRUE(pages::IsAdvancedModeOnScreen());
  }));
  EXPECT_TRUE(OnFrontPage([&] { OpenTile(u"Exit"); }));
}

TEST_F(FrontPageTest, TheSetupTileShowsTheStartPageAgain) {
  for (const bool easy : {false, true}) {
    SCOPED_TRACE(easy ? "easy mode" : "advanced mode");
    ChangeSetup([easy](efi::SetupVariable& setup) { setup.startInEasyMode = easy; });
    InSetup([&] {
      if (easy) Press(ScanCode::F7);
      ClickText(u"Boot");
      OpenRow(u"Boot Configuration");
      ASSERT_TRUE(Shows(u"Boot\\Boot Configuration"));
      pages::OpenDiscardToFrontPageDialog();
      Press(kEnter);
      ClickText(u"Setup");
      EXPECT_EQ(pages::IsPlimModeOnScreen(), easy);
      if (easy) Press(ScanCode::F7);
      EXPECT_TRUE(pages::IsAdvancedModeOnScreen());
      EXPECT_TRUE(Shows(u"The language of the setup screens. It changes at once."));
      EXPECT_FALSE(Shows(u"Boot\\Boot Configuration"));
    });
  }
}

TEST_F(FrontPageTest, TheOrderOfTheTilesIsStoredWithTheSettings) {
  OnFrontPage([&] {
    DragText(u"Shell", {-360, 0});
    EXPECT_THAT(started, IsEmpty());
    EXPECT_FALSE(VariableExists(kFrontPageLayoutOrder));
    ClickText(u"Setup");
    pages::OpenSaveAndExitDialog();
    Press(kEnter);
  });
  EXPECT_EQ(ReadVariableArray<uint16_t>(kFrontPageLayoutOrder), (Numbers{7, 5, 6, 8, 9}));
  OnFrontPage([&] { EXPECT_EQ(Tiles(), u"Shell,Setup,Exit,Boot Order,BBS Menu,"); });
}

TEST_F(FrontPageTest, ADamagedOrderGivesTheStandardOne) {
  for (const Numbers& stored : {Numbers{9, 8, 7, 6}, Numbers{9, 9, 7, 6, 5}, Numbers{9, 8, 7, 6, 4}}) {
    firmware.variables.Put(kFrontPageLayoutOrder, ElementBytes(stored));
    OnFrontPage([&] { EXPECT_EQ(Tiles(), u"Setup,Exit,Shell,Boot Order,BBS Menu,"); });
  }
}

TEST_F(FrontPageTest, ADraggedBootOrderIsWrittenOnceConfirmedAndSurvivesASave) {
  OnFrontPage([&] {
    OpenTile(u"Boot Order");
    DragText(u"One", {0, -130});
    SaveScreenshot("boot_order_popup");
    Press(ScanCode::Escape);
    ClickText(u"Cancel");
    EXPECT_TRUE(Shows(u"One"));
    EXPECT_EQ(ReadVariableArray<uint16_t>(kBootOrder), (Numbers{2, 0, 1}));

    Click({64, 104});
    ClickText(u"Ok");
    EXPECT_TRUE(Shows(u"Start"));
    EXPECT_EQ(engine::WorkingWords(engine::kBootOrderVariable), (Numbers{1, 2, 0}));
    EXPECT_TRUE(pages::SaveConfiguration());
  });
  EXPECT_EQ(ReadVariableArray<uint16_t>(kBootOrder), (Numbers{1, 2, 0}));
}

TEST_F(FrontPageTest, ABootOrderThatCannotBeWrittenIsReported) {
  OnFrontPage([&] {
    OpenTile(u"Boot Order");
    DragText(u"Two", {0, 70});
    Press(ScanCode::Escape);
    firmware.variables.writeFilter = [](std::u16string_view) { return Status::WriteProtected; };
    InModal([&] { Press(kEnter); },
            [&] {
              EXPECT_TRUE(Shows(u"The boot order could not be saved."));
              Press(kEnter);
            });
    EXPECT_EQ(engine::WorkingWords(engine::kBootOrderVariable), (Numbers{2, 0, 1}));
  });
}

TEST_F(FrontPageTest, TheBbsMenuBootsAnEntryOrLeadsBack) {
  OnFrontPage([&] {
    OpenTile(u"BBS Menu");
    SaveScreenshot("bbs_menu");
    Press(ScanCode::Down);
    Press(kEnter);
    EXPECT_THAT(started, ElementsAre(u"Zero"));
    EXPECT_TRUE(Shows(u"Start"));

    OpenTile(u"BBS Menu");
    Press(ScanCode::Escape);
    Press(kEnter);
    EXPECT_TRUE(Shows(u"Start"));
  });
}

TEST_F(FrontPageTest, TheIconFollowsTheFirstNodeOfThePath) {
  using enum pages::DeviceIcon;
  const std::pair<DevicePath, pages::DeviceIcon> kCases[] = {
      {DevicePath().AppendNode(efi::BbsNode{1, 0}), Floppy},
      {DevicePath().AppendNode(efi::BbsNode{3, 0}), CdRom},
      {DevicePath().AppendNode(efi::BbsNode{5, 0}), Usb},
      {DevicePath().AppendNode(efi::BbsNode{0x101, 0}), HardDisk},
      {DevicePath().AppendNode(efi::CdRomNode{}), CdRom},
      {DevicePath().AppendNode(efi::PciNode{}).AppendNode(efi::CdRomNode{}), HardDisk},
      {DevicePath(), HardDisk},
  };
  StartDriver();
  for (const auto& [path, icon] : kCases) {
    engine::FindBootOptionByNumber(0)->path = path;
    EXPECT_EQ(pages::GetBootOptionIconIndex(0), icon);
  }
  EXPECT_EQ(pages::GetBootOptionIconIndex(0x77), HardDisk);
}

}  // namespace
