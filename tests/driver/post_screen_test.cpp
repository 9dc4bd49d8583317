#include "engine/post/post_screen.h"

#include <numeric>

#include "driver/entry.h"
#include "engine/base/engine_state.h"
#include "engine/graphics/bmp.h"
#include "engine/graphics/boot_logo_table.h"
#include "engine/graphics/drawing.h"
#include "engine/post/boot_console.h"
#include "engine/security/passwords.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "tests/driver/driver_fixture.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/pointer.h"
#include "uefi/protocols/acpi_table.h"

namespace engine {
namespace {

using testing::ElementsAre;

constexpr Guid kLogoFile = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
constexpr Guid kPromptFile = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;
constexpr uint32_t kBlue = 0x0000FF;

Buffer BluePicture(PixelSize size) {
  DecodedImage image = *DecodedImage::Allocate(size);
  std::fill_n(image.pixels(), size.width * size.height, efi::BltPixel{0xFF, 0, 0, 0});
  return *EncodeBmpImage(image);
}

struct AcpiTables : efi::AcpiTable {
  AcpiTables() : efi::AcpiTable{fake::Service<&AcpiTables::Install>::Own, fake::Service<&AcpiTables::Uninstall>::Own} {}

  Status Install(const void* table, size_t size, size_t* key) {
    const ByteSpan bytes = ByteSpanAt(table, size);
    EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0) % 256, 0);
    tables[*key = ++lastKey] = *ByteReader(bytes).Read<BootLogoTable>();
    return Status::Success;
  }
  // An operating system may read the image of a table for as long as the table is installed.
  Status Uninstall(size_t key) {
    const auto table = tables.find(key);
    if (table == tables.end()) return Status::NotFound;
    EXPECT_TRUE(IsBmpFile(ByteSpanAt(reinterpret_cast<const void*>(table->second.imageAddress), 2)));
    tables.erase(table);
    return Status::Success;
  }

  std::map<size_t, BootLogoTable> tables;
  size_t lastKey = 0;
};

class PostScreenTest : public DriverTest {
 protected:
  PostScreenTest() {
    firmware.display.Offer({{800, 600}, {1024, 768}, {1280, 720}, {1920, 1200}});
    firmware.images.AddSection(kLogoFile, efi::SectionType::Raw, BluePicture({40, 20}));
    (void)InstallProtocol(acpi);
  }

  void SetPostDisplay(PostDisplay display) {
    firmware.variables.store[{kPasswords.name, kPasswords.vendor}].data.back() = uint8_t(display);
  }
  const BootLogoTable& LogoTable() { return acpi.tables.at(acpi.lastKey); }
  bool LogoOnScreen() {
    return firmware.display.ColorAt(firmware.display.width() / 2, firmware.display.height() * 382 / 1000) == kBlue;
  }

  void RemoveConsoleControl() {
    const efi::Handle handle = HandlesWith(efi::ConsoleControl::kGuid).front();
    BootServices().UninstallProtocolInterface(handle, &efi::ConsoleControl::kGuid, &firmware.console.control());
  }

  AcpiTables acpi;
};

TEST_F(PostScreenTest, ComesUpWhenTheLastConsoleArrives) {
  RemoveConsoleControl();
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(Services().GetEngineState(0, 0, 0, 0), 0u);
  EXPECT_EQ(firmware.display.pixelsWritten, 0u);

  (void)InstallProtocol(firmware.console.control());
  EXPECT_EQ(Services().GetEngineState(0, 0, 0, 0), 2u);
  EXPECT_TRUE(LogoOnScreen());
  EXPECT_TRUE(LogoTable().displayed);

  Locate<efi::BootLogoStateProtocol>()->MarkBootLogoNotDisplayed();
  EXPECT_FALSE(LogoTable().displayed);
  EXPECT_EQ(acpi.tables.size(), 1u);
}

TEST_F(PostScreenTest, ALateConsoleLeavesOneTableWithALiveImage) {
  RemoveConsoleControl();
  StartDriverWithoutSetupScreens();
  EnsurePostScreenStarted();
  ASSERT_EQ(acpi.tables.size(), 1u);
  const size_t first = acpi.lastKey;

  (void)InstallProtocol(firmware.console.control());
  ASSERT_EQ(acpi.tables.size(), 1u);
  EXPECT_NE(acpi.lastKey, first);
  EXPECT_TRUE(LogoTable().displayed);
  EXPECT_EQ(LogoTable().imageAddress, reinterpret_cast<uintptr_t>(BootLogo().bitmap.data()));
  EXPECT_TRUE(DecodeBmpImage(BootLogo().bitmap));
  EXPECT_EQ(BootLogo().bitmap.size(), 4u * 1024 * 1024) << "a small capture lies in 4 MiB";
  EXPECT_TRUE(std::all_of(BootLogo().bitmap.data() + BootLogo().bitmap.size() - 1024,
                          BootLogo().bitmap.data() + BootLogo().bitmap.size(), [](uint8_t byte) { return byte == 0; }));
}

// Only Graphics Output brings the power-on screen; any other console is taken up when another one arrives.
TEST_F(PostScreenTest, OnlyTheGraphicsOutputWatchIsNeeded) {
  static Guid refused;
  static decltype(efi::BootServices::RegisterProtocolNotify) registerNotify;
  registerNotify = firmware.bootServices.RegisterProtocolNotify;
  const auto refuse = [](const Guid* protocol, efi::Event event, void** registration) EFIAPI {
    return *protocol == refused ? Status::OutOfResources : registerNotify(protocol, event, registration);
  };
  StartDriverWithoutSetupScreens();
  const struct {
    Guid protocol;
    Status entry;
  } kCases[] = {{efi::PointerProtocol::kGuid, Status::Success},
                {efi::SimpleTextInput::kGuid, Status::Success},
                {efi::GraphicsOutput::kGuid, Status::OutOfResources}};
  for (const auto& [protocol, entry] : kCases) {
    refused = protocol;
    firmware.bootServices.RegisterProtocolNotify = refuse;
    EXPECT_EQ(RegisterConsoleNotifications(), entry);
  }
}

TEST_F(PostScreenTest, AMissingConsoleDoesNotSkipThePassword) {
  RemoveConsoleControl();
  InstallPasswords(u"secret", u"");
  AddOption(1, "A");
  firmware.keyboard.Type(u"a\r\rb\r\rc\r\r\r");
  StartDriverWithoutSetupScreens();
  RunBootFlow();
  EXPECT_TRUE(firmware.Logged("halted"));
  EXPECT_THAT(trail, testing::IsEmpty());
}

TEST_F(PostScreenTest, TheLogoComesBackAfterThePassword) {
  InstallPasswords(u"secret", u"");
  firmware.keyboard.Type(u"secret\r");
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(SystemAccessLevel(), AccessLevel::Administrator);
  EXPECT_EQ(firmware.console.screenMode, efi::ScreenMode::Graphics);
  EXPECT_TRUE(LogoOnScreen());
}

TEST_F(PostScreenTest, ThePlatformCanWaiveThePassword) {
  InstallPasswords(u"secret", u"");
  efi::PostPasswordPolicy policy{true, {}, 0};
  (void)InstallProtocol(policy);
  EXPECT_TRUE(Run([&] { StartDriverWithoutSetupScreens(); }));
  EXPECT_EQ(SystemAccessLevel(), AccessLevel::None);
}

TEST_F(PostScreenTest, AFailedEntryLeavesNothingBehind) {
  const auto footprint = [&] { return std::pair(firmware.handles.InstalledProtocols(), firmware.clock.OpenEvents()); };
  const auto before = footprint();
  EXPECT_EQ(driver::EngineEntry(), Status::NotFound) << "there is no setup data";
  DropModuleStates();
  EXPECT_EQ(footprint(), before);
}

struct EdidCase {
  const char* name;
  uint32_t edidSize;
  PixelSize preferred;
  uint32_t width;
};

class EdidTest : public PostScreenTest, public testing::WithParamInterface<EdidCase> {};

TEST_P(EdidTest, ChoosesTheMode) {
  const auto [width, height] = GetParam().preferred;
  Bytes edid(GetParam().edidSize);
  edid[24] = 0x02;
  edid[56] = width & 0xFF, edid[58] = width >> 8 << 4;
  edid[59] = height & 0xFF, edid[61] = height >> 8 << 4;
  efi::EdidActive active{GetParam().edidSize, edid.data()};
  (void)InstallProtocol(active, HandlesWith(efi::GraphicsOutput::kGuid).front());
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(firmware.display.width(), GetParam().width);
  EXPECT_TRUE(LogoOnScreen());
}

constexpr EdidCase kEdidCases[] = {
    {"Exact", 128, {1920, 1200}, 1920},
    {"SameShape", 128, {1920, 1080}, 1280},
    {"OtherShape", 128, {1280, 1024}, 1024},
    {"TooShort", 64, {1920, 1200}, 1024},
};
INSTANTIATE_TEST_SUITE_P(, EdidTest, testing::ValuesIn(kEdidCases), [](auto& info) { return info.param.name; });

TEST_F(PostScreenTest, BadgesWidenTheLogoThatIsPublished) {
  efi::OemBadging badging{[](efi::OemBadging*, uint32_t* instance, uint32_t*, uint8_t** file, size_t* size,
                             efi::Placement* placement, size_t* x, size_t* y) EFIAPI {
    if ((*instance)++ > 0) return Status::NotFound;
    const Buffer picture = BluePicture({8, 8});
    *file = CopyToPool(picture).release(), *size = picture.size();
    *placement = efi::Placement::LeftTop, *x = 5, *y = 6;
    return Status::Success;
  }};
  (void)InstallProtocol(badging);
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(std::pair(LogoTable().imageX, LogoTable().imageY), std::pair(5u, 6u));
  EXPECT_EQ(DecodeBmpImage(BootLogo().bitmap)->size(), (PixelSize{307 + 409 - 5, 191 + 204 - 6}));
}

TEST_F(PostScreenTest, APlainLogoIsNotPublishedAndAFineScreenGetsThePromptPicture) {
  SetPostDisplay(PostDisplay::Logo);
  firmware.display.Offer({{3840, 600}});
  firmware.images.AddSection(kPromptFile, efi::SectionType::Raw, BluePicture({10, 10}));
  StartDriverWithoutSetupScreens();
  EXPECT_TRUE(LogoOnScreen());
  EXPECT_EQ(firmware.display.ColorAt(1920, 599), kBlue);
  EXPECT_THAT(acpi.tables, testing::IsEmpty());
  ASSERT_TRUE(Logo().area);
  EXPECT_EQ(Logo().area->y + Logo().area->size.height, 600u)
      << "the prompt picture at the bottom is in the logo's area";
}

struct LoaderOutcome {
  Status loader;
  bool stillDisplayed;
};

class LoaderOutcomeTest : public PostScreenTest, public testing::WithParamInterface<LoaderOutcome> {};

TEST_P(LoaderOutcomeTest, OnlyALoaderThatSucceededLeavesTheLogoMarkedAsGone) {
  AddOption(1, "A", GetParam().loader);
  AddOption(2, "B");
  StartDriverWithoutSetupScreens();
  RunBootFlow();
  EXPECT_THAT(trail, ElementsAre("A", "B"));
  EXPECT_FALSE(LogoOnScreen());
  EXPECT_EQ(LogoTable().displayed, GetParam().stillDisplayed);
}

INSTANTIATE_TEST_SUITE_P(, LoaderOutcomeTest,
                         testing::Values(LoaderOutcome{Status::LoadError, true},
                                         LoaderOutcome{Status::Success, false}));

TEST_F(PostScreenTest, MessagesWaitBehindTheLogo) {
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(Services().DisplayPostMessage(u"Memory tested"), Status::Success);
  EXPECT_FALSE(firmware.console.Shows(u"Memory tested"));
  EXPECT_EQ(Services().SwitchToTextPostScreen(), Status::Success);
  EXPECT_TRUE(firmware.console.Shows(u"Memory tested")) << firmware.console.Dump();
  EXPECT_FALSE(LogoTable().displayed);
  EXPECT_EQ(Services().SwitchToTextPostScreen(), Status::Unsupported);
  EXPECT_EQ(Services().DrawPostTextAt(u"late", 0, 0, {}, {}, {}), Status::Unsupported);
}

TEST_F(PostScreenTest, ServicesRefuseWhatTheyCannotDo) {
  SetPostDisplay(PostDisplay::Text);
  StartDriverWithoutSetupScreens();
  efi::BootConsoleServices& services = Services();
  EXPECT_EQ(services.GetEngineState(0, 0, 0, 0), 1u);
  EXPECT_EQ(services.DisplayPostTextAtCursor(u"text", 0), Status::Unsupported);
  EXPECT_EQ(services.InitProgressBox(0, 0, 100, 10, 0), Status::InvalidParameter);
  EXPECT_EQ(services.UpdateProgressBox(), Status::Unsupported);
  EXPECT_EQ(services.ShowPostMenu(nullptr, 0, 0, nullptr, 0, nullptr), Status::NotReady);

  size_t column = 0, row = 0;
  EXPECT_EQ(services.SetPostCursorPosition(79, 24), Status::Success);
  EXPECT_EQ(services.SetPostCursorPosition(80, 0), Status::Unsupported);
  EXPECT_EQ(services.GetPostCursorPosition(&column, &row), Status::Success);
  EXPECT_EQ(std::pair(column, row), std::pair(size_t{79}, size_t{24}));

  firmware.system.conOut = nullptr;
  EXPECT_EQ(services.ShowMessageBox(u"", u"", efi::BoxType::Ok, nullptr), Status::NotReady);
}

// Each stands in for any service, and answers with a status of its own.
template <Status kAnswer, typename... Arguments>
Status EFIAPI Answer(Arguments...) {
  return kAnswer;
}

TEST_F(PostScreenTest, TheRedirectionEndsWithItsScope) {
  StartDriverWithoutSetupScreens();
  const efi::BootConsoleServices before = Services();
  {
    const BootConsoleRedirection redirection(Answer<Status::NoMedia>, Answer<Status::Timeout>,
                                             Answer<Status::CrcError>);
    EXPECT_EQ(Services().ShowMessageBox(u"", u"", {}, nullptr), Status::NoMedia);
    EXPECT_EQ(Services().ShowPostMenu(nullptr, 0, 0, nullptr, 0, nullptr), Status::Timeout);
    EXPECT_EQ(Services().ShowInfoBox({}, u"", u"", u"", 0, nullptr, nullptr), Status::CrcError);
    EXPECT_EQ(Services().UpdateProgressBox(), Status::Success);
  }
  EXPECT_TRUE(SameBytes(BytesOf(Services()), BytesOf(before)));
}

struct Override : efi::BootConsoleOverride, fake::Single<Override> {
  Override() : efi::BootConsoleOverride{} {
    ShowMessageBox = Answer<Status::NoMedia>;
    InitProgressBox = Answer<Status::Timeout>;
    UpdateProgressBox = Answer<Status::CrcError>;
    DisplayTextBox = Answer<Status::EndOfFile>;
    ShowPostMenu = Answer<Status::IcmpError>;
    ShowMessageBoxEx = Answer<Status::TftpError>;
    ShowInfoBox = Answer<Status::NoMapping>;
    ShowSelectionMenu = Answer<Status::VolumeFull>;
    Init = Answer<Status::Success>;
    GetEngineState = [](uint64_t first, uint64_t, uint64_t, uint64_t) EFIAPI { return static_cast<uint32_t>(first); };
    PromptForPassword = [](efi::PasswordPrompt, size_t*, size_t) EFIAPI { return current->accessLevel; };
    SetEngineData = fake::Service<&Override::Keep>::Call;
  }

  Status Keep(efi::EngineData which, efi::Boolean, void* first, void* second) {
    data[which] = first ? first : second;
    if (first && second) counts[which] = second;
    return Status::Success;
  }

  std::map<efi::EngineData, void*> data;
  std::map<efi::EngineData, void*> counts;
  uint32_t accessLevel = 1;
};

TEST_F(PostScreenTest, TheOverrideTakesOverTheServicesAndThePassword) {
  Override platform;
  (void)InstallProtocol(platform);
  InstallPasswords(u"user", u"admin");
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(SystemAccessLevel(), AccessLevel::User);

  *static_cast<uint64_t*>(platform.data.at(efi::EngineData::State)) = 3;
  efi::BootConsoleServices& services = Services();
  EXPECT_EQ(services.ShowMessageBox({}, {}, {}, {}), Status::NoMedia);
  EXPECT_EQ(services.InitProgressBox({}, {}, {}, {}, {}), Status::Timeout);
  EXPECT_EQ(services.UpdateProgressBox(), Status::CrcError);
  EXPECT_EQ(services.DisplayTextBox({}, {}, {}, {}), Status::EndOfFile);
  EXPECT_EQ(services.ShowPostMenu({}, {}, {}, {}, {}, {}), Status::IcmpError);
  EXPECT_EQ(services.ShowMessageBoxEx({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}), Status::TftpError);
  EXPECT_EQ(services.ShowInfoBox({}, {}, {}, {}, {}, {}, {}), Status::NoMapping);
  EXPECT_EQ(services.ShowSelectionMenu({}, {}, {}, {}, {}), Status::VolumeFull);
  EXPECT_STREQ((*static_cast<efi::LanguageEntry**>(platform.data.at(efi::EngineData::Languages)))->code, "en-US");

  EXPECT_EQ(services.GetEngineState(42, 0, 0, 0), 3u);
  static_cast<uint8_t*>(platform.data.at(efi::EngineData::Flags))[3] = 1;
  EXPECT_EQ(services.GetEngineState(42, 0, 0, 0), 42u);
}

// The override reads and writes the engine's own values, so what it was given stays true after the engine changes.
TEST_F(PostScreenTest, TheOverrideIsGivenTheLiveValues) {
  SetPostDisplay(PostDisplay::NativeLogo);
  Override platform;
  (void)InstallProtocol(platform);
  StartDriverWithoutSetupScreens();
  EXPECT_EQ(Services().ShowMessageBox({}, {}, {}, {}), Status::NoMedia);
  EXPECT_EQ(*static_cast<uint8_t*>(platform.data.at(efi::EngineData::GraphicalPostActive)), 2);
  EXPECT_EQ(*static_cast<efi::HiiHandle*>(platform.data.at(efi::EngineData::HiiHandle)), OwnHiiHandle());
  const auto given = platform.data;
  const auto counts = platform.counts;

  constexpr char kCodes[] = "en-US;de-DE;x-pirate";
  firmware.variables.Put(kPlatformLangCodes, ByteSpanAt(kCodes, sizeof(kCodes)));
  BuildLanguageTable();
  EXPECT_EQ(Services().ShowMessageBox({}, {}, {}, {}), Status::NoMedia);
  EXPECT_EQ(platform.data, given);
  EXPECT_EQ(platform.counts, counts);
  const auto* languages = *static_cast<efi::LanguageEntry**>(given.at(efi::EngineData::Languages));
  ASSERT_EQ(*static_cast<size_t*>(counts.at(efi::EngineData::Languages)), 3u);
  EXPECT_STREQ(languages[1].code, "de-DE");
  EXPECT_EQ(std::u16string_view(languages[2].wideCode), u"x-pirate");
  EXPECT_EQ(GetHiiString(OwnHiiHandle(), languages[2].nameToken), languages[2].name);

  EXPECT_EQ(Services().SwitchToTextPostScreen(), Status::Success);
  EXPECT_EQ(*static_cast<uint8_t*>(given.at(efi::EngineData::GraphicalPostActive)), 0);
}

// Whatever the platform's prompt answers beyond the known levels grants nothing.
class OverridePromptTest : public PostScreenTest,
                           public testing::WithParamInterface<std::pair<uint32_t, std::optional<AccessLevel>>> {};

TEST_P(OverridePromptTest, FailsClosed) {
  const auto [answer, granted] = GetParam();
  Override platform;
  platform.accessLevel = answer;
  (void)InstallProtocol(platform);
  InstallPasswords(u"user", u"admin");
  // Without console control the prompt comes with the boot flow, where a machine that waits for ever can be stopped.
  RemoveConsoleControl();
  AddOption(1, "A");
  StartDriverWithoutSetupScreens();
  RunBootFlow();
  EXPECT_EQ(firmware.Logged("halted: no valid password"), !granted.has_value());
  EXPECT_EQ(SystemAccessLevel(), granted.value_or(AccessLevel::None));
  EXPECT_EQ(trail.size(), granted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(, OverridePromptTest,
                         testing::Values(std::pair(0u, std::optional<AccessLevel>()),
                                         std::pair(1u, std::optional(AccessLevel::User)),
                                         std::pair(2u, std::optional(AccessLevel::Administrator)),
                                         std::pair(3u, std::optional<AccessLevel>()),
                                         std::pair(UINT32_MAX, std::optional<AccessLevel>())));

}  // namespace
}  // namespace engine
