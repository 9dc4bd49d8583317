// The platform's handlers, each run from its row of the hook table.
#include <gmock/gmock.h>

#include "board/hash/hash.h"
#include "engine/base/announce.h"
#include "engine/hooks/hooks.h"
#include "engine/platform/board_settings.h"
#include "engine/platform/secure_boot_state.h"
#include "engine/variables/default_sets.h"
#include "engine/variables/variables.h"
#include "forms/tables/form_tables.h"
#include "forms/values/changes.h"
#include "tests/driver/driver_fixture.h"
#include "tests/firmware/volume.h"
#include "uefi/byte_writer.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/platform/board_service.h"
#include "uefi/protocols/block_io.h"

namespace engine {
namespace {

using efi::AddressSpace;
using efi::LegacyMode;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Guid kImageSecurity = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
constexpr Guid kRsaKey = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;
constexpr VariableId kKeyStoreStates{u"SecureVarPresent", efi::SecureBootSetupVariable::kGuid};

Bytes KeyList(uint8_t fill, uint32_t listSize = 28 + 16 + 256, uint32_t signatureSize = 16 + 256, Guid type = kRsaKey) {
  return ByteWriter().Write(type).U32(listSize).U32(0).U32(signatureSize).Append(Bytes(16 + 256, fill)).Take();
}

Bytes operator+(Bytes first, const Bytes& second) { return ByteWriter().Append(first).Append(second).Take(); }

class PlatformHooksTest : public DriverTest, public fake::Single<PlatformHooksTest> {
 protected:
  PlatformHooksTest() { StartDriverWithoutSetupScreens(); }

  // As setup offers it while it runs.
  void OfferWorkingCopies() {
    if (IsInstalled(efi::BoardService::kGuid)) return;
    board_.FindSetupVariableByName = [](const char16_t* name, const Guid*, void** buffer, size_t* size) EFIAPI {
      const auto index =
          forms::FindVariable([name](const forms::VariableRecord& record) { return record.name == name; });
      const MutableByteSpan copy = WorkingVariables()[*index];
      *buffer = copy.data();
      *size = copy.size();
      return Status::Success;
    };
    ASSERT_TRUE(InstallProtocol(board_));
  }

  static void Note(std::string call) { current->trail.push_back(std::move(call)); }
  static Bytes SetupBytes(size_t first, size_t last) {
    return ToBytes(WorkingVariables()[kSetupVariable].subspan(first, last - first + 1));
  }

 private:
  efi::BoardService board_{};
};

TEST_F(PlatformHooksTest, WithoutTheirProtocolsTheHandlersChangeNothing) {
  const Bytes setup = SetupBytes(0, 455);
  firmware.registers.writes.clear();
  for (const Hook hook : {Hook::SetupPassword, Hook::KeyPoll, Hook::BeforeLegacyBoot, Hook::BeforeUefiBoot,
                          Hook::AfterUefiBoot, Hook::DefaultsLoaded, Hook::ChangesDiscarded, Hook::FormsParsed}) {
    RunHook(hook);
  }
  EXPECT_EQ(SetupBytes(0, 455), setup);
  EXPECT_THAT(firmware.registers.writes, IsEmpty());
  EXPECT_THAT(CapturedProcessorSettings(), IsEmpty());
}

TEST_F(PlatformHooksTest, ListenersHearOfEachStep) {
  efi::KeyPollListener poll{nullptr,
                            [](efi::KeyPollListener*, uint64_t) EFIAPI { return Note("poll"), Status::Success; }};
  efi::LoaderListener loader{[]() EFIAPI { Note("before"); }, []() EFIAPI { Note("after"); }};
  ASSERT_TRUE(InstallProtocol(poll) && InstallProtocol(loader));
  const Result<Event> ready = Event::InGroup("1BB13967-8B24-411B-9828-18D285A9CC4D"_guid, [] { Note("keys"); });
  for (const Hook hook : {Hook::KeyPoll, Hook::BeforeUefiBoot, Hook::AfterUefiBoot, Hook::TextPostScreen})
    RunHook(hook);
  EXPECT_THAT(trail, ElementsAre("poll", "before", "after", "keys"));

  trail.clear();
  efi::SimpleTextInput* keyboard = std::exchange(firmware.system.conIn, nullptr);
  RunHook(Hook::TextPostScreen);
  EXPECT_THAT(trail, IsEmpty());
  firmware.system.conIn = keyboard;
  ASSERT_TRUE(InstallProtocol(*keyboard) && InstallProtocol(*keyboard));
  EXPECT_THAT(trail, ElementsAre("keys"));
}

TEST_F(PlatformHooksTest, ARedirectedBootStartsFromAFixedDiskOnly) {
  constexpr char16_t kFile[] = u"EFI\\Maker\\Boot\\bootmgfw.efi";
  efi::BootRedirection redirection{nullptr, []() EFIAPI { Note("setup"); },
                                   []() EFIAPI -> efi::Boolean { return true; },
                                   [](efi::BootRedirection::Target* target) EFIAPI {
                                     *target = {1, u"Maker"};
                                   }};
  efi::BlockIoMedia media[] = {{.removableMedia = true}, {}};
  efi::BlockIo disks[] = {{.media = &media[0]}, {.media = &media[1]}};
  fake::Volume volumes[] = {fake::Volume(fake::Volume::UsbPath(0)), fake::Volume(fake::Volume::UsbPath(1))};
  for (uint8_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(InstallProtocol(disks[i], volumes[i].handle()));
    volumes[i].Put(kFile, Bytes(1));
    AddLoader(fake::Volume::UsbPath(i).AppendFilePath(kFile), i ? "fixed" : "removable", Status::Success);
  }
  ASSERT_TRUE(InstallProtocol(redirection));
  RunHook(Hook::SetupPassword);
  RunHook(Hook::BeforeUefiBoot);
  EXPECT_THAT(trail, ElementsAre("setup", "fixed"));
  EXPECT_EQ(volumes[1].OpenFiles(), 0);
}

TEST_F(PlatformHooksTest, LegacyTablesArePublishedAndTheRootPointerTakenBack) {
  constexpr uint32_t kSystemConfiguration = 0xC0010010;
  efi::LegacyTableCopy region{nullptr,
                              [](const void* table, size_t, size_t size, efi::LegacyTableCopy::Placement* at) EFIAPI {
                                Note(static_cast<const char*>(table) + std::to_string(size));
                                if (at) at->address = 0xF0000;
                                return Status::Success;
                              }};
  char rsdp[36] = "RSD";
  char smbios[31] = "_SM_";
  constexpr Guid kTables[] = {"EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid, "EB9D2D31-2D88-11D3-9A16-0090273FC14D"_guid};
  BootServices().InstallConfigurationTable(&kTables[0], rsdp);
  BootServices().InstallConfigurationTable(&kTables[1], smbios);
  ASSERT_TRUE(InstallProtocol(region));
  RunHook(Hook::BeforeUefiBoot);
  firmware.variables.Put({u"Exitflag", efi::LegacyTableCopy::kGuid}, Bytes{1});
  RunHook(Hook::BeforeUefiBoot);
  EXPECT_THAT(trail, ElementsAre("RSD36", "IFE$5", "_SM_31"));

  firmware.registers.Preset(AddressSpace::Msr, kSystemConfiguration, 1);
  firmware.registers.Preset(AddressSpace::Msr, 0x26C, 0x505);
  for (const LegacyMode mode : {LegacyMode::On, LegacyMode::Off}) {
    ChangeSetup([mode](efi::SetupVariable& setup) { setup.legacyMode = mode; });
    RunHook(Hook::BeforeLegacyBoot);
  }
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Memory, 0xF0000 + 35), ElementsAre(0));
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Memory, 0xF0000 + 36), IsEmpty());
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Msr, 0x26C), ElementsAre(0x1818181818181818, 0x505));
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Msr, kSystemConfiguration),
              ElementsAre(0xC0001, 1, 0xC0001, 1));
}

TEST_F(PlatformHooksTest, EverySaveSettlesTheLegacyModeAndIsCounted) {
  forms::GetVariableRecord(kSetupVariable)->kind = forms::VariableKind::Efi;  // No driver is here to store it.
  ChangeSetup([](efi::SetupVariable& setup) { setup.legacyMode = LegacyMode::On; });
  firmware.variables.Put(kDefaultBootOrder, Bytes(2));
  RunHook(Hook::SetupStarted);
  OfferWorkingCopies();
  const auto secureBoot = *forms::FindVariable([](const auto& record) { return record.name == u"SecureBootSetup"; });
  const auto save = [&](LegacyMode requested, uint8_t legacyOperatingSystem) {
    SetVariableAs(kSetupVariable, requested, 423);
    SetVariableAs(secureBoot, legacyOperatingSystem);
    forms::SaveChanges({});
    return firmware.variables.Get(kVariableOf<efi::SetupVariable>)[424];
  };

  SetVariableValue(kSetupVariable, 429, Bytes(5, 6));
  EXPECT_EQ(save(LegacyMode::On, 0), 2);
  EXPECT_EQ(SetupBytes(429, 433), Bytes(5, 6));
  EXPECT_EQ(save(LegacyMode::Auto, 1), 2);
  EXPECT_THAT(SetupBytes(429, 433), ElementsAre(0, 5, 5, 2, 5));
  EXPECT_TRUE(VariableExists(kDefaultBootOrder));
  EXPECT_EQ(save(LegacyMode::Auto, 0), 1);
  EXPECT_FALSE(VariableExists(kDefaultBootOrder));

  firmware.variables.Put({u"ForceCsmEnable", efi::kSetupVendorGuid}, Bytes{1});
  RunHook(Hook::SetupStarted);
  EXPECT_EQ(save(LegacyMode::Auto, 1), 1);
  EXPECT_THAT(firmware.variables.Get({u"SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65"_guid}),
              ElementsAre(4, 0, 0, 0));
}

TEST_F(PlatformHooksTest, TheNoDisplayFlagIsDeletedAtTheStartOfSetupWhereItIsStored) {
  constexpr VariableId kNoDisplayFlag{u"VgaNotFoundFlag", efi::kSetupVendorGuid};
  firmware.variables.Put(kNoDisplayFlag, Bytes{1}, kVolatileBootOnly);
  RunHook(Hook::SetupStarted);
  EXPECT_FALSE(VariableExists(kNoDisplayFlag));
  EXPECT_THAT(firmware.variables.writes, testing::Contains(u"VgaNotFoundFlag"));

  // An absent one costs the store no search for it.
  std::vector<std::u16string> asked;
  firmware.variables.writeFilter = [&](std::u16string_view name) {
    asked.emplace_back(name);
    return Status::Success;
  };
  RunHook(Hook::SetupStarted);
  EXPECT_THAT(asked, testing::Not(testing::Contains(u"VgaNotFoundFlag")));
}

TEST_F(PlatformHooksTest, KeyStoresAreComparedWithTheirDefaults) {
  board::InstallHash();
  const auto put = [&](const char16_t* name, const Bytes& lists, Guid vendor = efi::kGlobalVariableGuid) {
    firmware.variables.Put({name, vendor}, lists);
  };
  put(u"dbt", KeyList(1) + KeyList(0xFF), kImageSecurity);
  put(u"dbr", KeyList(1), kImageSecurity);
  put(u"dbrDefault", KeyList(1) + KeyList(2));
  put(u"db", KeyList(1) + KeyList(2), kImageSecurity);
  put(u"dbDefault", KeyList(1));
  put(u"KEK", KeyList(0));
  put(u"PK", KeyList(3));
  put(u"PKDefault", KeyList(3));
  RunHook(Hook::DefaultsLoaded);
  EXPECT_THAT(firmware.variables.Get(kKeyStoreStates), ElementsAre(0, 4, 1, 3, 4, 2));

  const auto secureBoot = *forms::FindVariable([](const auto& record) { return record.name == u"SecureBoot"; });
  put(u"SecureBoot", {1});
  RunHook(Hook::ChangesDiscarded);
  EXPECT_EQ(GetVariableAs<uint8_t>(secureBoot).ValueOr(0), 1);

  firmware.variables.Remove(kKeyStoreStates);
  put(u"PK", KeyList(3, 44));
  RunHook(Hook::ChangesDiscarded);
  EXPECT_FALSE(VariableExists(kKeyStoreStates));
}

TEST_F(PlatformHooksTest, TheRowsOfTheSecureBootModeFollowTheFirmwareWhenTheyAreReadAgain) {
  const auto index = [](std::u16string_view name) {
    return *forms::FindVariable([name](const auto& record) { return record.name == name; });
  };
  const auto put = [&](const char16_t* name, uint8_t value) {
    firmware.variables.Put({name, efi::kGlobalVariableGuid}, Bytes{value});
  };
  put(u"SecureBoot", 1);
  put(u"SetupMode", 0);
  ASSERT_EQ(LoadWorkingVariables(), Status::Success);

  // A driver's form deletes the platform key.
  put(u"SecureBoot", 0);
  put(u"SetupMode", 1);
  EXPECT_EQ(GetVariableAs<uint8_t>(index(u"SecureBoot")).ValueOr(0xFF), 1) << "as setup found it";
  RereadSecureBootModeVariables();
  EXPECT_EQ(GetVariableAs<uint8_t>(index(u"SecureBoot")).ValueOr(0xFF), 0);
  EXPECT_EQ(GetVariableAs<uint8_t>(index(u"SetupMode")).ValueOr(0xFF), 1);
}

TEST(SignatureLists, MalformedOnesAreRefused) {
  const std::pair<Bytes, size_t> kCases[] = {
      {KeyList(1) + KeyList(2), 2},     {KeyList(1) + KeyList(2, 1000), 1},
      {KeyList(1, 300, 0xFFFFFFFF), 1}, {KeyList(1, 1000), 0},
      {KeyList(1, 300, 15), 0},         {KeyList(1, 300, 272, Guid{}), 0},
      {KeyList(1) + KeyList(2, 0), 0},  {{}, 0},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(ValidateSignatureLists(test.first).ValueOr({}).size(), test.second) << &test - kCases;
  }
}

TEST_F(PlatformHooksTest, TheTpmStateIsMirroredAfterDefaults) {
  efi::TpmStatus status;
  for (uint8_t i = 0; i < sizeof(status); ++i) MutableBytesOf(status)[i] = 100 + i;
  status.supportedBanks = 0b11010;
  ASSERT_TRUE(InstallProtocol(status));
  OfferWorkingCopies();
  firmware.variables.Put({u"PCRBitmap", "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid}, Bytes{0b10110, 0xFF});
  firmware.registers.Preset(AddressSpace::Memory, 0xFED40000, 0xFF);
  SetVariableAs<uint8_t>(kSetupVariable, 7, 13);
  SetVariableAs<uint8_t>(kSetupVariable, 1, 40);
  RunHook(Hook::DefaultsLoaded);
  EXPECT_THAT(SetupBytes(9, 20), ElementsAre(104, 109, 110, 111, 7, 112, 113, 108, 103, 1, 114, 119));
  EXPECT_THAT(SetupBytes(25, 37), ElementsAre(123, 0, 0, 0, 2, 4, 0, 16, 0, 2, 0, 8, 1));
}

TEST_F(PlatformHooksTest, SetupEndsByClearingTheFlagAndLettingUnlockedDrivesLockAgain) {
  efi::SataDevice devices[3]{};
  const uint16_t security[] = {0b111, 0b011, 0b001};
  for (size_t i = 0; i < 3; ++i) {
    devices[i].opaque[0] = i;
    devices[i].identify[78] = 1 << 6;
    devices[i].identify[128] = security[i];
    if (i > 0) devices[i - 1].link.next = &devices[i].link;
  }
  efi::SataBus bus{.firstDevice = &devices[0].link};
  bus.ExecuteNonDataCommand = [](efi::SataDevice* device, const efi::SataCommand* command) EFIAPI {
    const ByteSpan bytes = BytesOf(*command);
    Note(testing::PrintToString(std::vector<int>{device->opaque[0], bytes[12], bytes[14], bytes[23]}));
    return Status::Success;
  };
  ASSERT_TRUE(InstallProtocol(bus));
  firmware.registers.Preset(AddressSpace::Io, 0x73, 0x87);
  RunHook(Hook::BeforeSetupReset);
  EXPECT_THAT(trail, ElementsAre("{ 1, 144, 6, 239 }"));
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Io, 0x72), ElementsAre(0x84));
  EXPECT_THAT(firmware.registers.WritesTo(AddressSpace::Io, 0x73), ElementsAre(0x85));

  // A list whose last link leads back to its head in the interface.
  devices[2].link.next = reinterpret_cast<efi::SataLink*>(&bus.firstDevice);
  trail.clear();
  RunHook(Hook::BeforeSetupReset);
  EXPECT_THAT(trail, ElementsAre("{ 1, 144, 6, 239 }"));
}

TEST_F(PlatformHooksTest, ProcessorSettingsAreKeptOnTheTwoFamilies) {
  constexpr VariableId kSettings{u"Processor", "3A997502-647A-4C82-998E-52EF9486A247"_guid};
  forms::Tables().variables.push_back(
      {.guid = kSettings.vendor, .name = kSettings.name, .kind = forms::VariableKind::Efi});
  const struct {
    CpuidResult processor;
    uint8_t kept;
  } kCases[] = {{{0x00800F11, 0x20000001}, 1},
                {{0x00810F10, 0x20000000}, 2},
                {{0x00820F00, 0x20000000}, 2},
                {{0x00800F00, 0x10000000}, 2}};
  uint8_t value = 0;
  for (const auto& test : kCases) {
    firmware.variables.Put(kSettings, BytesOf(++value));
    LoadWorkingVariables();
    firmware.registers.cpuid[0x80000001] = test.processor;
    RunHook(Hook::FormsParsed);
    EXPECT_THAT(ToBytes(CapturedProcessorSettings()), ElementsAre(test.kept));
  }
}

}  // namespace
}  // namespace engine
