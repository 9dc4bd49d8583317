#include <set>

#include "forms/tables/form_tables.h"
#include "pages/advanced/page_navigation.h"
#include "pages/advanced/question.h"
#include "pages/board_pages.h"
#include "pages/favorites/favorite_list.h"
#include "pages/screen_stack.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/byte_writer.h"
#include "ui/focus_manager.h"

namespace {

using efi::ScanCode;
using fake::kEnter;
using pages::kCheckFavDelAll;
using pages::kPinnary;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

using Texts = std::vector<std::u16string>;

constexpr size_t kDefaultCount = 16;
constexpr int kListTop = 108;
constexpr ui::Point kPageUpButton{164, 642};
constexpr ui::Point kPageDownButton{203, 642};
constexpr ui::Point kExpandButton{245, 642};

class FavoritesTest : public SetupTest {
 protected:
  static Texts Favorites() {
    Texts prompts;
    for (const auto* question : pages::GetFavoriteQuestions())
      prompts.push_back(pages::Question(*question).GetPrompt());
    return prompts;
  }

  void StartWithoutFavorites() { firmware.variables.Put(kCheckFavDelAll, Bytes{1}, kPersistentBootOnly); }

  // A tree node holds the texts of its rows too.
  void MoveDownTo(std::u16string_view prompt) {
    for (int row = 0; row < 100 && FocusedText() != prompt; ++row) Press(ScanCode::Down);
    FinishAnimations();
    ASSERT_EQ(FocusedText(), prompt);
  }
  static std::u16string FocusedText() { return TextsIn(*ui::GetFocusManager().GetFocus()).at(0); }

  void SaveAndReset() {
    Press(ScanCode::F10);
    Press(kEnter);
  }
};

TEST_F(FavoritesTest, AFirstEntryShowsTheDefaultsAndStoresNothing) {
  InSetup([&] {
    EXPECT_THAT(Favorites(), SizeIs(kDefaultCount));
    ClickText(u"Pinnary");
    EXPECT_THAT(RowOf(u"Fast Boot"), ElementsAre(u"Fast Boot", u"Disabled"));
    SaveScreenshot("favorites_tab");
    ClickText(u"Pinnary(F3)");
    EXPECT_TRUE(Shows(u"Setup Tree Map") && Shows(u"System Date") && Shows(u"SATA Mode"));
    SaveScreenshot("tree_map");
  });
  EXPECT_FALSE(VariableExists(kPinnary) || VariableExists(kCheckFavDelAll));
}

TEST_F(FavoritesTest, NoTwoQuestionsOfTheBoardShareAKey) {
  InSetup([] {
    std::set<std::pair<forms::PageIndex, uint16_t>> keys;
    forms::ForEachLiveControl([&](const forms::ControlRecord& control) {
      if (!pages::CanBeFavorite(control)) return;
      EXPECT_TRUE(keys.insert({control.page, control.ordinal}).second) << control.page << " " << control.prompt;
    });
    EXPECT_GT(keys.size(), 100u);
  });
}

TEST_F(FavoritesTest, AnAddedQuestionIsStoredByTheReviewAndEditedOnTheTab) {
  StartWithoutFavorites();
  InSetup([&] {
    Press(ScanCode::F3);
    ClickText(u"Advanced");
    MoveDownTo(u"SATA Configuration");
    Press(ScanCode::Right);
    MoveDownTo(u"SATA6G_3");
    Press(kEnter);
    EXPECT_EQ(firmware.variables.Get(kCheckFavDelAll), Bytes{0});
    firmware.variables.writes.clear();
    Press(kEnter);
    EXPECT_THAT(firmware.variables.writes, IsEmpty());
    Press(ScanCode::Escape);
    SaveAndReset();
  });
  EXPECT_THAT(ReadVariableArray<pages::FavoriteEntry>(kPinnary), ElementsAre(testing::FieldsAre(testing::_, 0, 10038)));

  InSetup([&] {
    EXPECT_THAT(Favorites(), ElementsAre(u"SATA6G_3"));
    ClickText(u"Pinnary");
    Choose(u"SATA6G_3", u"Enabled");
    EXPECT_THAT(WorkingSetup().sataHotPlug, ElementsAre(0, 0, 1, 0, 0, 0));
  });
}

TEST_F(FavoritesTest, AFailedSaveStoresNoList) {
  firmware.variables.writeFilter = [](std::u16string_view name) {
    return name == u"Setup" ? Status::DeviceError : Status::Success;
  };
  EXPECT_FALSE(InSetup([&] {
    ++WorkingSetup().numLock;
    InModal([&] { SaveAndReset(); }, [&] { Press(kEnter); });
  }));
  EXPECT_FALSE(VariableExists(kPinnary));
}

TEST_F(FavoritesTest, DeleteAllLastsAndRecoverDefaultUndoesIt) {
  InSetup([&] {
    ClickText(u"Pinnary");
    Press(ScanCode::F3);
    ClickText(u"Delete All");
    EXPECT_FALSE(Shows(u"Fast Boot"));
    ClickText(u"Exit (ESC)");
    EXPECT_TRUE(Shows(u"Press F3 to choose the settings that appear here."));
  });
  InSetup([&] {
    EXPECT_THAT(Favorites(), IsEmpty());
    Press(ScanCode::F3);
    Press(kEnter);
    ClickText(u"Recover Default");
    EXPECT_TRUE(Shows(u"Fast Boot"));
    EXPECT_THAT(Favorites(), SizeIs(kDefaultCount));
  });
  EXPECT_EQ(firmware.variables.Get(kCheckFavDelAll), Bytes{0});
}

TEST_F(FavoritesTest, DeleteMovesTheFocusOnAndAnEmptiedListStaysEmpty) {
  InSetup([&] {
    Press(ScanCode::F3);
    Press(kEnter);
    const Texts before = Favorites();
    EXPECT_LT(CenterOf(*FindText(before[0])).y, kListTop) << "the list scrolls to the new row";
    Press(u'\t');
    Press(u'\t');
    EXPECT_EQ(FocusedText(), before[0]);
    EXPECT_GT(CenterOf(*FindText(before[0])).y, kListTop);
    Press(ScanCode::Delete);
    EXPECT_EQ(FocusedText(), before[1]);
    Press(ScanCode::End);
    Press(ScanCode::Delete);
    EXPECT_EQ(FocusedText(), before[before.size() - 2]);
    EXPECT_EQ(Favorites(), Texts(before.begin() + 1, before.end() - 1));

    for (size_t left = before.size() - 2; left > 0; --left) Press(ScanCode::Delete);
    EXPECT_EQ(FocusedText(), u"Recover Default");
    Press(ScanCode::Escape);
    SaveAndReset();
  });
  InSetup([] { EXPECT_THAT(Favorites(), IsEmpty()); });
}

TEST_F(FavoritesTest, F4AndADoubleClickLeadToTheQuestionUnderItsOwnTab) {
  InSetup([&] {
    ClickText(u"Pinnary");
    Press(ScanCode::F3);
    ClickText(u"Fast Boot");
    Press(ScanCode::F4);
    EXPECT_TRUE(Shows(u"Boot\\Boot Configuration"));
    EXPECT_THAT(FocusedTexts(), Contains(u"Fast Boot"));

    Press(ScanCode::F3);
    DoubleClick(CenterOf(*FindText(u"SATA Mode")));
    EXPECT_TRUE(Shows(u"Advanced\\SATA Configuration"));
    EXPECT_THAT(FocusedTexts(), Contains(u"SATA Mode"));
  });
}

TEST_F(FavoritesTest, BackFromAFavoritesLinkReturnsToTheFavorites) {
  InSetup([&] {
    ClickText(u"Pinnary");
    OpenRow(u"Boot Configuration");
    EXPECT_TRUE(Shows(u"Pinnary\\Boot Configuration"));

    // The same page, reached from its own tab, belongs there.
    ClickText(u"Boot");
    OpenRow(u"Boot Configuration");
    EXPECT_TRUE(Shows(u"Boot\\Boot Configuration"));

    ClickText(u"Pinnary");
    EXPECT_TRUE(Shows(u"Pinnary\\Boot Configuration"));
    Press(ScanCode::Escape);
    EXPECT_TRUE(Shows(u"SATA Mode"));
    EXPECT_THAT(FocusedTexts(), ElementsAre(u"Boot Configuration"));
  });
}

TEST_F(FavoritesTest, TheTreeExpandsScrollsAndEndsAtCyclesAndClosedForms) {
  StartWithoutFavorites();
  // The run's end still visits it.
  forms::ControlRecord backLink;
  InSetup([&] {
    // A sub-page gets a link back up.
    forms::PageRecord& boot = *pages::FindPageRecordById(efi::BoardForm::Boot);
    backLink = *boot.controls.front();
    backLink.destinationPage = boot.index;
    pages::FindPageRecordById(efi::BoardForm::BootConfiguration)->controls.push_back(&backLink);

    Press(ScanCode::F3);
    Click(kExpandButton);
    EXPECT_TRUE(Shows(u"collapse all") && Shows(u"Security"));
    EXPECT_FALSE(Shows(u"Set User Password") || Shows(u"System Language") || Shows(u"Model"));
    ClickText(u"Boot");
    EXPECT_TRUE(Shows(u"Fast Boot"));

    ClickText(u"Advanced");
    const int top = CenterOf(*FindText(u"CPU Configuration")).y;
    SaveScreenshot("tree_map_expanded");
    Click(kPageDownButton);
    EXPECT_LT(CenterOf(*FindText(u"CPU Configuration")).y, top - 400);
    Click(kPageUpButton);
    EXPECT_EQ(CenterOf(*FindText(u"CPU Configuration")).y, top);

    Click(kExpandButton);
    EXPECT_TRUE(Shows(u"expand all"));
    EXPECT_FALSE(Shows(u"SATA Mode"));
    EXPECT_TRUE(MatchesFullRepaint());
  });
}

TEST_F(FavoritesTest, ADamagedListLosesOnlyItsBadEntries) {
  InSetup([&] { SaveAndReset(); });
  const auto defaults = ReadVariableArray<pages::FavoriteEntry>(kPinnary);
  ASSERT_THAT(defaults, SizeIs(kDefaultCount));

  // Those of another firmware are kept for it, however many they are.
  std::vector<pages::FavoriteEntry> kept = {defaults.front(), {defaults[1].ordinal, 1, defaults[1].formId}};
  for (uint16_t ordinal = 0; ordinal < 200; ++ordinal) kept.push_back({ordinal, 0, 4711});
  kept.push_back(defaults.back());
  firmware.variables.Put(kPinnary, ByteWriter().Append(ElementBytes(kept)).Write(defaults.front()).U16(7).span());
  InSetup([&] {
    EXPECT_THAT(Favorites(), SizeIs(2));
    SaveAndReset();
  });
  EXPECT_EQ(ReadVariableArray<pages::FavoriteEntry>(kPinnary), kept);
}

}  // namespace
