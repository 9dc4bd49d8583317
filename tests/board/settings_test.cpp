#include "board/settings/board_formset.h"
#include "board/settings/factory_state.h"
#include "board/settings/profile_codec.h"
#include "board/settings/settings_driver.h"
#include "engine/strings/hii_strings.h"
#include "tests/firmware/fixture.h"
#include "uefi/platform/identity.h"
#include "uefi/text.h"

namespace board {
namespace {

constexpr VariableId kSetup = kVariableOf<efi::SetupVariable>;
constexpr VariableId kTimeout{u"Timeout", efi::kGlobalVariableGuid};
constexpr VariableId kPasswords{u"QELNIMBETSetup", "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid};
constexpr std::u16string_view kSetupHeader = u"GUID=43d687eca4ebb54ba1e53f3e36b20da9&NAME=00530065007400750070&PATH=00";

class SettingsTest : public FirmwareTest {
 protected:
  SettingsTest() {
    EXPECT_EQ(EstablishFactoryState(), Status::Success);
    EXPECT_EQ(InstallSettingsDriver(), Status::Success);
    firmware.variables.writes.clear();
  }

  static efi::HiiConfigAccess& Access() { return *Locate<efi::HiiConfigAccess>(); }

  static Status Route(std::u16string_view blocks, std::u16string_view header = kSetupHeader) {
    const std::u16string configuration = std::u16string(header).append(blocks);
    const char16_t* progress = nullptr;
    return Access().RouteConfig(&Access(), configuration.c_str(), &progress);
  }

  // As the setup reads it.
  static std::u16string Text(efi::StringId id, const char* language) {
    efi::HiiHandle forms = nullptr;
    size_t size = sizeof(forms);
    auto* database = Locate<efi::HiiDatabase>();
    database->ListPackageLists(database, efi::PackageType::Forms, nullptr, &size, &forms);
    return engine::GetHiiString(forms, id, language);
  }
};

TEST_F(SettingsTest, TheFactoryStateShowsLogoAndPromptForThreeSeconds) {
  EXPECT_EQ(firmware.variables.Get(kSetup).size(), 456u);
  EXPECT_EQ(ReadStored<efi::SetupVariable>()->showSetupPrompt, 1);
  EXPECT_EQ(*ReadVariableAs<uint16_t>(kTimeout), 3);

  uint32_t attributes = 0;
  Bytes passwords(81);
  passwords.back() = 2;
  EXPECT_EQ(ToBytes(*ReadVariable(kPasswords, &attributes)), passwords);
  EXPECT_EQ(attributes, kPersistentBootOnly);
}

TEST_F(SettingsTest, ALaterStartKeepsWhatIsStoredAndCompletesWhatIsShort) {
  firmware.variables.Put(kPasswords, Bytes(80, 0xAA), kPersistentBootOnly);
  firmware.variables.Put(kSetup, Bytes(456, 0x55));
  firmware.variables.Remove(kTimeout);
  ASSERT_EQ(EstablishFactoryState(), Status::Success);

  Bytes passwords(80, 0xAA);
  passwords.push_back(2);
  EXPECT_EQ(firmware.variables.Get(kPasswords), passwords);
  EXPECT_EQ(firmware.variables.Get(kSetup), Bytes(456, 0x55));
  EXPECT_FALSE(VariableExists(kTimeout));
}

TEST_F(SettingsTest, AConfigurationChangesJustItsBytes) {
  Bytes expected = firmware.variables.Get(kSetup);
  expected[4] = 1;
  expected[5] = 2;
  ASSERT_EQ(Route(u"&OFFSET=4&WIDTH=2&VALUE=0201"), Status::Success);
  EXPECT_EQ(firmware.variables.Get(kSetup), expected);

  const std::u16string request = std::u16string(kSetupHeader) + u"&OFFSET=4&WIDTH=2";
  const char16_t* progress = nullptr;
  PoolPtr<char16_t> results;
  ASSERT_EQ(Access().ExtractConfig(&Access(), request.c_str(), &progress, Out(results)), Status::Success);
  EXPECT_EQ(results.get(), request + u"&VALUE=0201");
  EXPECT_EQ(progress, request.c_str() + request.size());

  ASSERT_EQ(Access().ExtractConfig(&Access(), nullptr, &progress, Out(results)), Status::Success);
  EXPECT_THAT(ToUtf8(results.get()), testing::HasSubstr("&OFFSET=0&WIDTH=01c8&VALUE="));
}

TEST_F(SettingsTest, NothingIsWrittenForABadOrIdleConfigurationAndAFailedWriteIsReported) {
  EXPECT_TRUE(Failed(Route(u"&OFFSET=4&WIDTH=1&VALUE=01&OFFSET=1c8&WIDTH=1&VALUE=01")));
  EXPECT_EQ(Route(u"&OFFSET=4&WIDTH=1&VALUE=01", u"GUID=43d687eca4ebb54ba1e53f3e36b20da9&NAME=0053&PATH=00"),
            Status::NotFound);
  EXPECT_EQ(Route(u"&OFFSET=4&WIDTH=1&VALUE=00"), Status::Success);
  EXPECT_THAT(firmware.variables.writes, testing::IsEmpty());

  firmware.variables.writeFilter = [](std::u16string_view) { return Status::WriteProtected; };
  EXPECT_EQ(Route(u"&OFFSET=4&WIDTH=1&VALUE=01"), Status::WriteProtected);
}

TEST_F(SettingsTest, TheFormsShowTheMachineAndItsReadingsInEveryLanguage) {
  ASSERT_TRUE(Installation::Make(efi::kSetupEnterEvent, nullptr));
  EXPECT_EQ(Text(BoardFormSet::String::Model, "ko-KR"), Widen(kBoardModel));
  EXPECT_EQ(Text(BoardFormSet::String::Processor, "en-US"), u"N/A");
  EXPECT_EQ(Text(BoardFormSet::String::Processor, "ja-JP"), u"N/A");

  efi::SensorProtocol sensors{[](efi::Sensor) EFIAPI { return 427; }, [](efi::Sensor) EFIAPI { return 12050; },
                              [](efi::Sensor) EFIAPI { return 0; }};
  ASSERT_TRUE(InstallProtocol(sensors));
  const std::pair<efi::Sensor, std::u16string_view> kReadings[] = {
      {efi::Sensor::CpuTemperature, u"42°C"}, {efi::Sensor::Rail12V, u"12.050 V"}, {efi::Sensor::CpuFan, u"N/A"}};
  for (const auto& [sensor, text] : kReadings) {
    const auto id = static_cast<uint16_t>(sensor);
    Access().Callback(&Access(), efi::BrowserAction::Changing, id, efi::IfrType::U8, nullptr, nullptr);
    EXPECT_EQ(Text(id, "de-DE"), text);
  }
}

// The fake's stored variables stand in for the working copies.
class ProfileTest : public SettingsTest {
 protected:
  static constexpr uint32_t kSignatureLeaf = 0x80000001;

  ProfileTest() { EXPECT_TRUE(InstallProtocol(service_)); }

  static Bytes Produce() {
    uint64_t size = 0;
    PoolPtr<void> buffer;
    EXPECT_EQ(RunProfileCodec(efi::ProfileMode::Produce, &size, Out(buffer)), efi::ProfileResult::Done);
    return ToBytes(ByteSpanAt(buffer.get(), size));
  }

  static efi::ProfileResult Apply(Bytes profile) {
    uint64_t size = profile.size();
    void* buffer = profile.data();
    return RunProfileCodec(efi::ProfileMode::Apply, &size, &buffer);
  }

  efi::BoardService service_{.FindSetupVariableByName = fake::FindStoredVariable};
};

TEST_F(ProfileTest, RestoresTheSettingsAndHoldsNoPassword) {
  const Bytes withoutPassword = Produce();
  firmware.variables.Put(kPasswords, Bytes(81, 0xAA));
  EXPECT_EQ(Produce(), withoutPassword);

  const auto saved = firmware.variables.store;
  firmware.variables.Put(kSetup, Bytes(456, 1));
  firmware.variables.Put(kVariableOf<efi::TavifanVariable>, Bytes(54, 1));
  EXPECT_EQ(Apply(withoutPassword), efi::ProfileResult::Done);
  EXPECT_TRUE(firmware.variables.store == saved);
}

TEST_F(ProfileTest, ADamagedOrForeignProfileChangesNothing) {
  const Bytes profile = Produce();
  Bytes flipped = profile;
  flipped[100] ^= 1;
  firmware.variables.Put(kSetup, Bytes(456, 1));

  EXPECT_EQ(Apply(flipped), efi::ProfileResult::Damaged);
  EXPECT_EQ(Apply(Bytes(profile.begin(), profile.begin() + 3)), efi::ProfileResult::Damaged);
  firmware.registers.cpuid[kSignatureLeaf].eax ^= 0x00100000;
  EXPECT_EQ(Apply(profile), efi::ProfileResult::OtherProcessor);
  EXPECT_EQ(firmware.variables.Get(kSetup), Bytes(456, 1));
}

}  // namespace
}  // namespace board
