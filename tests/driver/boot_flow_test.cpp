/*
 * Drives the boot flow on fake firmware and compares the order in which options, setup, the popup
 * and platform calls start with an expected trail. A test prepares variables and options, then
 * starts the driver and runs the flow. Callbacks call Halt to stop a flow that would otherwise go
 * round again. The parameterised suites push tables of keys, flow values and prompt answers
 * through the same path.
 */
#include "engine/boot/boot_flow.h"

#include "engine/boot/boot_now.h"
#include "engine/boot/start_option.h"
#include "engine/graphics/bmp.h"
#include "engine/hooks/hooks.h"
#include "forms/tables/form_tables.h"
#include "tests/driver/driver_fixture.h"
#include "tests/firmware/volume.h"
#include "uefi/byte_writer.h"
#include "uefi/platform/boot_flow.h"

namespace engine {
namespace {

using efi::ScanCode;
using testing::ElementsAre;
using testing::IsEmpty;
using Trail = std::vector<std::string>;

constexpr Status kFails = Status::LoadError;
constexpr std::u16string_view kNoOptionText = u"No option to boot to.";

class BootFlowTest : public DriverTest {
 protected:
  // The result is the status that the flow returned, or empty when it did not return. Variables
  // have to be set before the call, because it also starts the driver.
  std::optional<Status> Boot(Microseconds patience = 30s) {
    StartDriverWithoutSetupScreens();
    return RunBootFlow(patience);
  }

  void SetTimeout(uint16_t seconds) { firmware.variables.Put(kTimeout, BytesOf(seconds)); }
  void SetFlow(BootFlow value) { firmware.variables.Put(kBootFlowVariable, BytesOf(value), kVolatileBootOnly); }
  void HaltInSetup() {
    onSetup = [this]() -> Status { Halt(); };
  }

  // What the fake protocols below report to.
  static inline BootFlowTest* test = nullptr;
  // The callbacks of the fakes are plain function pointers, so they find the running test through
  // this pointer. The base constructor sets it before a derived fixture installs its protocols.
  BootFlowTest() { test = this; }
  static void Note(const char* what) { test->trail.push_back(what); }
};

TEST_F(BootFlowTest, AnAbsentTimeoutBecomesTenSeconds) {
  firmware.variables.Remove(kTimeout);
  AddOption(1, "A");
  Boot();
  EXPECT_THAT(trail, ElementsAre("A"));
  // The default is also written back, as a little-endian 16-bit 10. Rounding the clock down leaves
  // room for less than a second on top of the wait.
  EXPECT_EQ(firmware.variables.Get(kTimeout), (Bytes{10, 0}));
  EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(firmware.clock.Now()), 10s);
}

TEST_F(BootFlowTest, ATimeoutOfZeroDoesNotWait) {
  SetTimeout(0);
  AddOption(1, "A");
  Boot();
  EXPECT_THAT(trail, ElementsAre("A"));
  EXPECT_LT(firmware.clock.Now(), 5ms);
}

TEST_F(BootFlowTest, TheLargestTimeoutBootsNothingUnasked) {
  SetTimeout(0xFFFF);
  AddOption(1, "A");
  firmware.clock.timeLimit = 3h;
  firmware.clock.pollCost = 400ms;
  Boot(2h);
  EXPECT_THAT(trail, IsEmpty());
}

// Option 2 is inactive, yet BootNext starts it, so B comes first. BootNext is then gone, and the
// order {3, 2, 1} skips the inactive option, which gives C, A and setup in both rounds.
TEST_F(BootFlowTest, BootNextGoesFirstAndOnce) {
  AddOption(1, "A", kFails);
  AddOption(2, "B", kFails, 0);
  AddOption(3, "C", Status::Success);
  SetBootOrder({3, 2, 1});
  firmware.variables.Put(kBootNext, BytesOf(uint16_t{2}));
  onSetup = [&]() -> Status {
    // The trail holds 4 entries at the first setup and 7 at the second, so the flow goes round
    // once more before it stops.
    if (trail.size() > 4) Halt();
    return Status::Success;
  };
  Boot();
  EXPECT_THAT(trail, ElementsAre("B", "C", "A", "setup", "C", "A", "setup"));
  EXPECT_FALSE(VariableExists(kBootNext));
  EXPECT_FALSE(VariableExists(kBootCurrent));
}

TEST_F(BootFlowTest, TheOperatingSystemCanAskForSetup) {
  constexpr VariableId kIndications{u"OsIndications", efi::kGlobalVariableGuid};
  // Bit 0 is the request for setup. It alone is cleared, which turns 0x41 into 0x40, so the
  // request is used up and the other bits survive.
  firmware.variables.Put(kIndications, BytesOf(uint64_t{0x41}));
  AddOption(1, "A");
  Boot();
  EXPECT_THAT(trail, ElementsAre("setup", "A"));
  EXPECT_EQ(*ReadVariableAs<uint64_t>(kIndications), 0x40u);
  EXPECT_EQ(*ReadVariableAs<uint64_t>({u"OsIndicationsSupported", efi::kGlobalVariableGuid}), 1u);
}

struct KeyCase {
  const char* name;
  std::vector<fake::Key> keys;
  Trail trail;
};

class HotKeyTest : public BootFlowTest, public testing::WithParamInterface<KeyCase> {
 protected:
  // The top two bits of the key data hold the number of keys, so 3 * kOneKey announces three.
  static constexpr uint32_t kOneKey = 1u << 30;
  static constexpr uint32_t kWithControl = 1u << 9;

  // Packs a key option for boot option 2: key data, checksum, option number, then one key as scan
  // code 0 and a character. The checksum covers the stored variable of option 2, so that option
  // must have been added first. A nonzero crcError plays an option that has changed since the key
  // was assigned.
  void AddHotKey(uint16_t number, uint32_t keyData, char16_t character, uint32_t crcError = 0) {
    const uint32_t crc = Crc32(firmware.variables.Get(OptionVariable(kBootOptionPrefix, 2).id()));
    firmware.variables.Put(OptionVariable(kKeyOptionPrefix, number).id(),
                           ByteWriter().U32(keyData).U32(crc + crcError).U16(2).U16(0).U16(character).span());
  }
};

TEST_P(HotKeyTest, Decides) {
  AddOption(1, "A");
  AddOption(2, "B");
  AddHotKey(0, kOneKey | kWithControl, u'b');
  AddHotKey(1, kOneKey, u's', 1);
  // Three keys are announced but one is stored, so the variable is too short for its own count and
  // 't' must do nothing.
  AddHotKey(2, 3 * kOneKey, u't');
  firmware.clock.After(1s, [&] {
    for (const fake::Key& key : GetParam().keys) firmware.keyboard.Press(key);
  });
  Boot();
  EXPECT_EQ(trail, GetParam().trail);
}

// Setup and the popup return here, after which the flow boots A. An 'x' ahead of Delete takes away
// the effect of Delete. Holding control makes Delete a different key, while the key option asks
// for control and accepts the right-hand one.
const KeyCase kKeyCases[] = {
    {"Delete", {ScanCode::Delete}, {"setup", "A"}},
    {"F2", {ScanCode::F2}, {"setup", "A"}},
    {"Period", {u'.'}, {"setup", "A"}},
    {"F8", {ScanCode::F8}, {"popup", "A"}},
    {"DeleteWithControl", {{ScanCode::Delete, efi::kLeftControlPressed}}, {"A"}},
    {"TypeAhead", {u'x', ScanCode::Delete}, {"A"}},
    {"KeyOption", {{u'b', efi::kRightControlPressed}}, {"B"}},
    {"KeyOptionWithoutItsModifier", {u'b'}, {"A"}},
    {"StaleKeyOption", {u's'}, {"A"}},
    {"TruncatedKeyOption", {u't'}, {"A"}},
};
INSTANTIATE_TEST_SUITE_P(, HotKeyTest, testing::ValuesIn(kKeyCases), [](auto& info) { return info.param.name; });

TEST_F(BootFlowTest, AKeyCountsBeforeTheBootManagerHandsOver) {
  SetTimeout(0);
  AddOption(1, "A");
  StartDriverWithoutSetupScreens();
  firmware.keyboard.Press(ScanCode::F8);
  firmware.clock.Advance(1s);

  // Both outputs start with values other than the expected ones, so the check proves that the call
  // wrote them. Flow 6 is the popup row of kRowCases, and RunBootFlow must still honour it
  // although the timeout is zero.
  efi::Boolean enterSetup = true;
  uint32_t flow = 0;
  EXPECT_EQ(Locate<efi::PostKeyStateProtocol>()->PollPostKeyState(&enterSetup, &flow), Status::Success);
  EXPECT_EQ(std::pair(enterSetup, flow), std::pair(efi::Boolean{false}, 6u));
  RunBootFlow();
  EXPECT_THAT(trail, ElementsAre("popup", "A"));
}

TEST_F(BootFlowTest, TheBoardCanForbidTheBootMenu) {
  ChangeSetup([](auto& setup) { setup.bootMenuDisabled = 1; });
  AddOption(1, "A");
  firmware.keyboard.Type({ScanCode::F8});
  Boot();
  EXPECT_THAT(trail, ElementsAre("A"));
}

TEST_F(BootFlowTest, ThePopupBootsInTheOrderThatItListed) {
  AddOption(1, "A", kFails);
  AddOption(2, "disabled", kFails, 0);
  AddOption(3, "C", kFails);
  AddOption(4, "D", kFails);
  SetBootOrder({4, 3, 1, 2});
  firmware.keyboard.Type({ScanCode::F8});
  onSetup = [&]() -> Status {
    EXPECT_EQ(BuildBootNowList(), Status::Success);
    RunHook(Hook::BootMenuChoice);  // Boots nothing while setup is asked for.
    Flow().enterSetupRequested = false;
    // The list follows the boot order without the disabled option, so it reads D, C, A. Entry 1 is
    // C, which goes first; after it fails the others follow in list order, D and then A.
    BootNow().selectedEntry = 1;
    RunHook(Hook::BootMenuChoice);
    Halt();
  };
  Boot();
  EXPECT_THAT(trail, ElementsAre("popup", "C", "D", "A"));
}

struct RowCase {
  uint32_t value;
  uint16_t startClass;  // 0 when setup opens at no page of the row's choosing.
  bool waits;
  Trail trail;
};

class FlowRowTest : public BootFlowTest, public testing::WithParamInterface<RowCase> {};

// Nothing boots, and the machine stops at the third thing that it starts.
TEST_P(FlowRowTest, Steers) {
  SetFlow(BootFlow{GetParam().value});
  AddOption(1, "A", kFails);
  StartDriverWithoutSetupScreens();
  // These classes are the ones that rows 1, 2 and 9 look for. The stored index must equal the
  // position in the vector, because the flow reports its choice as an index that the test looks up
  // again.
  for (const uint16_t formSetClass : {0xF00C, 0x40, 0x79}) {
    auto& pages = forms::Tables().pages;
    pages.push_back({});
    pages.back().formSet.formSetClass = formSetClass;
    pages.back().formId = 1;
    pages.back().index = static_cast<uint16_t>(pages.size() - 1);
  }
  std::optional<Microseconds> firstStart;
  // Shared by setup, the popup and the after-boot event, so starts of these kinds all count
  // towards the three. The first one fixes the time that tells a waiting flow from an immediate
  // one.
  const auto stopAtThird = [&] {
    if (!firstStart) firstStart = firmware.clock.Now();
    if (trail.size() == 3) Halt();
    return Status::Success;
  };
  onSetup = stopAtThird;
  Run([&] {
    const auto afterBoot = Event::OnProtocol(kAfterBootEvent, stopAtThird);
    Services().RunPostSetupAndBoot();
  });

  EXPECT_EQ(trail, GetParam().trail);
  EXPECT_EQ(firstStart > 2s, GetParam().waits);
  const uint16_t page = Flow().startPageIndex;
  EXPECT_EQ(page == 0 ? 0 : forms::Tables().pages[page].formSet.formSetClass, GetParam().startClass);
}

// A fails, so a row also shows what follows a failure. Row 0 waits, tries A, opens setup and tries
// A again. Row 1 goes back to setup without booting, row 5 repeats A without setup, and 0x1234
// acts like row 0.
const RowCase kRowCases[] = {
    {0, 0, true, {"A", "setup", "A"}},           {0xA001, 1, false, {"setup", "A", "setup"}},
    {0xA002, 1, false, {"setup", "A", "setup"}}, {1, 0xF00C, false, {"setup", "setup", "setup"}},
    {2, 0x40, false, {"setup", "A", "setup"}},   {9, 0x79, false, {"setup", "A", "setup"}},
    {4, 1, false, {"setup", "A", "setup"}},      {0xB, 0, true, {"A", "setup", "A"}},
    {0xA, 0, true, {"A", "setup", "A"}},         {6, 0, false, {"popup", "A", "setup"}},
    {0x1005, 0, true, {"A", "setup", "A"}},      {5, 0, false, {"A", "A", "A"}},
    {0x1234, 0, true, {"A", "setup", "A"}},
};
INSTANTIATE_TEST_SUITE_P(, FlowRowTest, testing::ValuesIn(kRowCases),
                         [](auto& info) { return std::to_string(info.param.value); });

TEST_F(BootFlowTest, TheFlashRequestOpensSetup) {
  firmware.variables.Put(kEnterPlimUpdate, Bytes{1});
  AddOption(1, "A");
  Boot();
  EXPECT_THAT(trail, ElementsAre("setup", "A"));
  EXPECT_EQ(*ReadVariableAs<BootFlow>(kBootFlowVariable), BootFlow::FlashUpdate);
}

TEST_F(BootFlowTest, TheTpmVariableHoldsOverTheOther) {
  SetFlow(BootFlow::RetryForever);
  firmware.variables.Put({u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid}, BytesOf(BootFlow::FirmwareUi));
  AddOption(1, "A");
  Boot();
  EXPECT_THAT(trail, ElementsAre("setup", "A"));
}

TEST_F(BootFlowTest, RetryingWithoutOptionsSaysSoUntilAKeyAsksForSetup) {
  SetFlow(BootFlow::RetryForever);
  firmware.keyboard.Type({u'x', ScanCode::Delete});
  HaltInSetup();
  Boot();
  EXPECT_THAT(trail, ElementsAre("setup"));
  EXPECT_TRUE(firmware.console.Shows(kNoOptionText));
  EXPECT_EQ(std::count(firmware.log.begin(), firmware.log.end(), firmware.log[firmware.log.size() - 2]), 2);
}

TEST_F(BootFlowTest, WhenSetupCannotRunEachRoundWaitsForAKey) {
  SetTimeout(0);
  AddOption(1, "A", kFails);
  onSetup = [] { return Status::NotFound; };
  // One key allows one more round. The second round then waits for a key that does not come before
  // the patience runs out, so the trail ends at its setup.
  firmware.keyboard.Type(u"x");
  Boot();
  EXPECT_THAT(trail, ElementsAre("A", "setup", "A", "setup"));
  EXPECT_TRUE(firmware.console.Shows(kNoOptionText));
}

TEST_F(BootFlowTest, TheUserLevelNeverEntersSetup) {
  InstallPasswords(u"user", u"admin");
  AddOption(1, "A", kFails);
  firmware.keyboard.Type(u"user\r");
  firmware.keyboard.Type({ScanCode::Delete, ScanCode::F8});
  Boot();
  EXPECT_THAT(trail, ElementsAre("A", "A"));
  EXPECT_TRUE(firmware.console.Shows(kNoOptionText));
}

TEST_F(BootFlowTest, ANestedCallRunsSetupAndReturns) {
  const DevicePath path = DevicePath().AppendFilePath(u"tool");
  StoreOption(1, {LoadOption::kActive, u"Tool", path, {}, {}});
  // The started tool calls the boot service again from inside the flow. The inner call runs setup,
  // hands back its Aborted status and lets the tool go on, instead of booting anything itself.
  firmware.images.Add(path, [&](efi::LoadedImage&) -> Status {
    EXPECT_EQ(Services().RunPostSetupAndBoot(), Status::Aborted);
    trail.push_back("back");
    Halt();
  });
  onSetup = [&] {
    EXPECT_EQ(Services().DisplayPostMessage(u"over the setup"), Status::Unsupported);
    return Status::Aborted;
  };
  Boot();
  EXPECT_THAT(trail, ElementsAre("setup", "back"));
}

class FastBootTest : public BootFlowTest {
 protected:
  FastBootTest() {
    SetFlow(BootFlow::FastBoot);
    AddOption(1, "A");
    // Option 9 does not exist. Building the option tables would drop it from the order, so a
    // stored order that still reads {1, 9} shows that the fast path left the order alone.
    SetBootOrder({1, 9});
    (void)InstallProtocol(platform_);
  }

  static Status EFIAPI PlatformBoot() {
    Note("platform");
    return Status::NoMedia;
  }

  efi::PlatformBootProtocol platform_{PlatformBoot};
};

TEST_F(FastBootTest, LeavesTheFirstOptionToThePlatform) {
  EXPECT_EQ(Boot(), Status::NoMedia);
  EXPECT_THAT(trail, ElementsAre("platform"));
  EXPECT_THAT(ReadVariableArray<uint16_t>(kBootOrder), ElementsAre(1, 9));

  EXPECT_EQ(RunBootFlow(), std::nullopt);
  EXPECT_THAT(trail, ElementsAre("platform", "A"));
}

TEST_F(FastBootTest, GivesWayToAKeyThatIsOnItsWay) {
  // Bit 0 of the status at port 0x64 tells that the keyboard controller holds a byte. It is set in
  // 0x1D, so the fast path declines with Unsupported and the full flow gets the key.
  firmware.registers.Preset(efi::AddressSpace::Io, 0x64, 0x1D);
  firmware.keyboard.Type({ScanCode::Delete});
  EXPECT_EQ(Boot(), Status::Unsupported);
  EXPECT_THAT(firmware.registers.WritesTo(efi::AddressSpace::Io, 0x80), ElementsAre(0x1D));
  RunBootFlow();
  EXPECT_THAT(trail, ElementsAre("setup", "A"));
}

TEST_F(FastBootTest, KeepsBootNextForTheFullBoot) {
  AddOption(2, "next");
  firmware.variables.Put(kBootNext, BytesOf(uint16_t{2}));
  EXPECT_EQ(Boot(), Status::Unsupported);
  RunBootFlow();
  EXPECT_THAT(trail, ElementsAre("next"));
}

TEST_F(FastBootTest, WithoutOptionsTriesTheMediaAndTheShell) {
  firmware.variables.Remove(kBootOrder);
  const fake::Volume stick;
  HaltInSetup();
  Boot();
  EXPECT_THAT(trail, ElementsAre("platform", "platform", "setup"));
}

// The platform goes on whether or not its picture could be shown.
class PlatformPictureTest : public BootFlowTest, public testing::WithParamInterface<bool> {};

TEST_P(PlatformPictureTest, IsShownAndThePlatformGoesOn) {
  const bool damaged = GetParam();
  DecodedImage picture = *DecodedImage::Allocate({1, 1});
  picture.pixels()->red = 0xFF;
  Bytes file = ToBytes(*EncodeBmpImage(picture));
  // The bit depth follows the 14-byte file header and the first 14 bytes of the info header.
  constexpr size_t kDepthOffset = 28;
  if (damaged) file[kDepthOffset] = 16;  // No BMP of this system has 16 bits.
  struct Platform : efi::PlatformBootImageProtocol {
    const uint8_t* file;
  } platform{{[](efi::PlatformBootImageProtocol*) EFIAPI {
                Note(fake::Display::current->ColorAt(30, 40) == 0xFF0000 ? "shown" : "missing");
                return Status::Success;
              },
              [](efi::PlatformBootImageProtocol* self, size_t* x, size_t* y, const uint8_t** file) EFIAPI {
                *x = 30, *y = 40, *file = static_cast<Platform*>(self)->file;
                return Status::Success;
              }},
             file.data()};
  (void)InstallProtocol(platform);
  SetFlow(BootFlow::PlatformImage);
  AddOption(1, "A");
  Boot();
  ASSERT_FALSE(trail.empty());
  EXPECT_EQ(trail.front(), damaged ? "missing" : "shown");
  // The picture's failure is the row's answer, which keeps the flow from booting.
  EXPECT_EQ(trail.size(), damaged ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(, PlatformPictureTest, testing::Bool());

struct PromptCase {
  const char* name;
  uint8_t errorPending;
  Status check;
  Status answer;
  Trail trail;
};

class PostPromptTest : public BootFlowTest, public testing::WithParamInterface<PromptCase> {
 protected:
  static void EFIAPI Collect() { Note("collect"); }
  static Status EFIAPI Check(efi::PostPromptProtocol*) { return GetParam().check; }
  static Status EFIAPI Prompt(uint8_t*) {
    Note("prompt");
    return GetParam().answer;
  }
};

TEST_P(PostPromptTest, Runs) {
  constexpr VariableId kCmosFailFlag{u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid};
  firmware.variables.Put(kCmosFailFlag, Bytes{7, 1});
  efi::PostPromptProtocol prompt{0, 0, GetParam().errorPending, Prompt, {}, Collect};
  efi::PostPromptCheckProtocol check{Check};
  (void)InstallProtocol(prompt);
  (void)InstallProtocol(check);
  AddOption(1, "A");
  Boot();
  EXPECT_EQ(trail, GetParam().trail);
  // The second byte is cleared when the prompt was shown and stays 1 otherwise. UserGoesOn has
  // "prompt" at trail[1] and expects {7, 0}; CheckDeclines has "A" there and expects {7, 1}. The
  // first byte must survive.
  EXPECT_EQ(firmware.variables.Get(kCmosFailFlag), (Bytes{7, trail[1] != "prompt"}));
}

// The prompt needs both a pending error and a check that succeeds. The answer 0x88000001 opens
// setup, and A still boots afterwards.
const PromptCase kPromptCases[] = {
    {"NothingPending", 0, Status::Success, Status::Success, {"collect", "A"}},
    {"CheckDeclines", 1, Status::NotReady, Status::Success, {"collect", "A"}},
    {"UserGoesOn", 1, Status::Success, Status::Success, {"collect", "prompt", "A"}},
    {"UserWantsSetup", 1, Status::Success, Status{0x88000001}, {"collect", "prompt", "setup", "A"}},
};
INSTANTIATE_TEST_SUITE_P(, PostPromptTest, testing::ValuesIn(kPromptCases), [](auto& info) { return info.param.name; });

}  // namespace
}  // namespace engine
