// The board service, as another driver uses it.
#include "uefi/platform/board_service.h"

#include "engine/strings/hii_strings.h"
#include "engine/variables/variable_index.h"
#include "forms/tables/setup_data_format.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/event.h"
#include "uefi/platform/boot_console_types.h"
#include "uefi/protocol.h"

namespace pages {
namespace {

class BoardServiceTest : public SetupTest {
 protected:
  static efi::BoardService& Service() { return *Locate<efi::BoardService>(); }
  static efi::StringId Id(Str string) { return static_cast<efi::StringId>(string); }
};

efi::ProfileResult EFIAPI UnusedCodec(efi::ProfileMode, uint64_t*, void**) { return efi::ProfileResult::Failed; }

TEST_F(BoardServiceTest, IsAnnouncedInEveryRunAndHarmlessBetweenThem) {
  int announcements = 0;
  const auto listener =
      Event::OnProtocol(efi::kBoardServiceReadyEvent, [&] { announcements += IsInstalled(efi::BoardService::kGuid); });
  InSetup([] {});
  InSetup([] {});
  EXPECT_EQ(announcements, 2);
  EXPECT_EQ(HandlesWith(efi::BoardService::kGuid).size(), 1u);
  EXPECT_EQ(Service().LaunchOcProfilePage(UnusedCodec), Status::NotReady);
  EXPECT_EQ(Service().ReturnZero(), Status::Success);
}

TEST_F(BoardServiceTest, ReachesTheWorkingCopyAndTheStores) {
  InSetup([&] {
    void* buffer = nullptr;
    size_t size = 0;
    EXPECT_EQ(Service().FindSetupVariableByName(u"Set", &efi::kSetupVendorGuid, &buffer, &size), Status::NotFound);
    EXPECT_EQ(Service().FindSetupVariableByName(u"Setup", &efi::kSetupVendorGuid, &buffer, &size), Status::Success);
    EXPECT_EQ(buffer, &WorkingSetup());
    EXPECT_EQ(size, sizeof(efi::SetupVariable));

    efi::SetupVariableTables tables{};
    ASSERT_EQ(Service().GetSetupVariableTables(&tables), Status::Success);
    EXPECT_EQ(tables.workingCopies[engine::kSetupVariable].buffer, buffer);
    const uint32_t offset = static_cast<const uint32_t*>(tables.records)[1 + engine::kTimeoutVariable];
    const auto* record = static_cast<const uint8_t*>(tables.records) + offset;
    EXPECT_EQ(WideTextOf({record + offsetof(forms::StoredVariable, name), 80}), u"Timeout");

    const uint16_t seconds = 9;
    EXPECT_EQ(Service().WriteVariableByIndex(engine::kTimeoutVariable, &seconds, sizeof(seconds)), Status::Success);
    const PoolPtr<void> stored(Service().ReadVariableByIndex(engine::kTimeoutVariable, &size));
    EXPECT_EQ(ToBytes(ByteSpanAt(stored.get(), size)), Bytes({9, 0}));
    EXPECT_EQ(Service().ReadVariableByIndex(100000, &size), nullptr);

    WorkingSetup().sataMode = efi::SataMode::Raid;
    Service().LoadStandardDefaultsService();
    EXPECT_EQ(WorkingSetup().sataMode, efi::SataMode::Ahci);

    EXPECT_EQ(Service().GetBoardServiceState(), 0u);
  });
}

TEST_F(BoardServiceTest, ShowsBoxesAndDialogs) {
  InSetup([&] {
    const efi::HiiHandle strings = engine::OwnHiiHandle();
    const efi::MessageBoxStrings request{Id(Str::FlashBoxTitle), strings, Id(Str::FlashConfirmRead)};
    const auto yesNo = static_cast<uint8_t>(efi::BoxType::YesNo);
    InModal([&] { EXPECT_EQ(Service().ShowMessageBoxByStringIds(&request, yesNo), efi::kSecondButton); },
            [&] {
              EXPECT_TRUE(Shows(u"PlimFlash") && Shows(u"Do you want to read this file?"));
              ClickText(u"No");
            });

    char16_t text[4] = {};
    InModal([&] { Service().RunEditBoxDialogService(strings, request.title, request.message, text, 3); },
            [&] {
              Type(u"abcde");
              Press(fake::kEnter);
            });
    EXPECT_EQ(std::u16string(text), u"abc");

    InModal([&] { EXPECT_EQ(Service().LaunchOcProfilePage(UnusedCodec), Status::LoadError); },
            [&] {
              EXPECT_TRUE(Shows(u"Unable to launch Tuning Profile"));
              ClickText(u"Ok");
            });
  });
}

}  // namespace
}  // namespace pages
