/*
 * Checks how the board's built-in pages are found in the image, validated, bound to their
 * published formset and linked from the root page. The fixture loads the payload into the tables
 * up front; a test then publishes formsets, may alter a built-in record, and calls Parse, which
 * does the binding. A formset published after Parse would come too late.
 */
#include "board/settings/board_formset.h"
#include "forms/tables/setup_data_format.h"
#include "tests/forms/tables_fixture.h"
#include "uefi/platform/board_forms.h"

namespace forms {
namespace {

class BuiltInPagesTest : public TablesTest {
 protected:
  BuiltInPagesTest() { EXPECT_EQ(InitSetupDataTables(payload), Status::Success); }

  efi::HiiHandle PublishBoard() { return firmware.hii.Add(BoardFormSet::PackageList()); }

  static BuiltInControl& SomeBuiltInControl() { return BuiltIn().pages.at(1).controls.at(0); }

  // Initialized before the constructor's body runs, which already reads it.
  const Bytes payload = ToBytes(BoardFormSet::SetupData());
};

TEST_F(BuiltInPagesTest, TheSectionIsFoundAmongOthers) {
  // A section is the subtype's GUID followed by the data. The first one has the right data under
  // another GUID and must not be found.
  const auto add = [&](const Guid& subtype) {
    const Bytes section = ByteWriter().Write(subtype).Append(payload).Take();
    firmware.images.AddSection(fake::Images::kOwnFile, efi::SectionType::FreeformSubtypeGuid, section);
  };
  add(ifr::kFormSetGuid);
  EXPECT_EQ(FindSetupDataSection(ImageHandle()).status(), Status::NotFound);
  add(kSetupDataSectionGuid);
  // The result starts behind the GUID.
  EXPECT_TRUE(SameBytes(*FindSetupDataSection(ImageHandle()), payload));
}

TEST_F(BuiltInPagesTest, DamagedDataIsRefusedAndChangesNothing) {
  const size_t pages = Tables().pages.size();
  EXPECT_EQ(InitSetupDataTables(ByteSpan(payload).first(payload.size() / 2)), Status::InvalidParameter);
  // Sets each 32-bit header field from pageTable on to the largest value in turn, so a place or
  // count far beyond the data must be noticed for every one.
  for (size_t field = offsetof(SetupDataHeader, pageTable); field < sizeof(SetupDataHeader);
       field += sizeof(uint32_t)) {
    Bytes damaged = payload;
    CopyBytes(MutableByteSpan(damaged).subspan(field), BytesOf(UINT32_MAX));
    EXPECT_EQ(InitSetupDataTables(damaged), Status::InvalidParameter) << "header field " << field;
  }
  EXPECT_EQ(Tables().pages.size(), pages);
}

TEST_F(BuiltInPagesTest, WithoutTheirFormSetTheyStayUnbound) {
  Parse();
  EXPECT_FALSE(FindFormSetPageByGuid(efi::kBoardFormSetGuid));
  // The pages stay in the tables, and none is added.
  EXPECT_EQ(Tables().pages.size(), BuiltIn().pages.size());
}

TEST_F(BuiltInPagesTest, BoundPagesKeepWhatOnlyTheBuildKnows) {
  Publish(ifr::FormSet(ifr::Form(1)));
  const efi::HiiHandle board = PublishBoard();
  // Changed before Parse, so the check shows that binding keeps the built-in value.
  SomeBuiltInControl().record.userAccess = UserAccess::Hidden;
  Parse();

  EXPECT_EQ(GetPageControl(1, 0)->userAccess, UserAccess::Hidden);
  EXPECT_EQ(Tables().variables[0].owner, board);
  EXPECT_THAT(DynamicPages(), testing::ElementsAre(&Page(1)));
  // Pages from other formsets come behind the built-in ones, so the first has their count as its
  // index.
  EXPECT_EQ(Page(1).index, BuiltIn().pages.size());
}

TEST_F(BuiltInPagesTest, TheRootPageLeadsToTheTabsAndThenToTheOtherFormSets) {
  PublishBoard();
  Publish(ifr::FormSet(ifr::Form(1)));
  Parse();

  std::vector<efi::FormId> forms;
  for (const ControlRecord* control : Tables().pages[kRootPage].controls) {
    if (control->type == ControlType::Reference) forms.push_back(Tables().pages.at(control->destinationPage).formId);
  }
  EXPECT_THAT(forms, testing::IsSupersetOf({10003, 10004, 10009, 10010, 10013, 10015, 10017, 10018}));
  // The other formset's form comes behind all the tabs.
  EXPECT_EQ(forms.back(), 1);
}

TEST_F(BuiltInPagesTest, AnOffsetThatIsNoOpMakesTheFormSetStale) {
  PublishBoard();
  // The offset now points one byte past the start of the op. The formset must still be usable
  // afterwards.
  ++SomeBuiltInControl().opOffset;
  Parse();
  EXPECT_TRUE(firmware.Logged("stale"));
  EXPECT_TRUE(FindFormSetPageByGuid(efi::kBoardFormSetGuid));
}

}  // namespace
}  // namespace forms
