#include "engine/base/browser_data.h"
#include "engine/base/device_names.h"
#include "engine/base/format.h"
#include "engine/base/hand_off.h"
#include "engine/base/hex_text.h"
#include "engine/base/wide_string.h"
#include "tests/firmware/fixture.h"
#include "uefi/hand_off_block.h"
#include "uefi/protocols/component_name.h"
#include "uefi/text.h"

namespace engine {
namespace {

using testing::ElementsAre;
using BaseTest = FirmwareTest;

constexpr Guid kGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"_guid;

Status StatusWithBits(uint64_t bits, uint64_t index) { return static_cast<Status>(bits << 61 | index); }

void ExpectTexts(std::initializer_list<std::pair<std::u16string, const char*>> cases) {
  for (const auto& [actual, expected] : cases) EXPECT_EQ(ToUtf8(actual), expected);
}

TEST(Format, ConvertsAndPads) {
  ExpectTexts({
      {FormatWideString(u"%s %a %c 100%%", u"wide", "narrow", u'!'), "wide narrow ! 100%"},
      {FormatWideString(u"%05d|%3d|%*d|%8s", -42, 5, 4, 7, u"ab"), "00-42|  5|   7|ab"},
      {FormatWideString(u"%x %lx %X %d", -1, -1, 255, 0xFFFFFFFFu), "ffffffff ffffffffffffffff FF -1"},
      {FormatWideString(u"%ld", INT64_MIN), "-9223372036854775808"},
      {FormatWideString(u"%g", kGuid), "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"},
      {FormatWideString(u"%G", kGuid), "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"},
      {FormatWideString(u"%r %r", Status::Success, Status::NotFound), "EFI_SUCCESS EFI_NOT_FOUND"},
      {FormatWideString(u"%r %r", Status::EndOfMedia, Status::InvalidLanguage), "EFI_END_OF_MEDIA Status Code(20)"},
      {FormatWideString(u"%r %r", StatusWithBits(0b110, 1), StatusWithBits(0b111, 2)),
       "EFI_DBE_EOF EFI_NOT_AVAILABLE_YET"},
  });
}

TEST(Format, SurvivesAFormatThatDoesNotFitItsArguments) {
  ExpectTexts({
      {FormatWideString(u"%q %ls %d%", 7), "q s 7"},
      {FormatWideString(u"<%s><%d><%g><%d>", 1, u"text", 2), "<><><><>"},
  });
  EXPECT_LT(FormatWideString(u"%99999999999999999999999d", 1).size(), 1000u);
}

TEST(HexText, KeepsEachByteOrder) {
  EXPECT_THAT(HexTextToNumberBytes(u"1A2&FF"), ElementsAre(0xA2, 0x01));
  EXPECT_THAT(HexTextToNumberBytes(u"g1"), ElementsAre());
  EXPECT_THAT(HexTextToNumberBytes(u"aBcDeF09"), ElementsAre(0x09, 0xEF, 0xCD, 0xAB));
  const Bytes bytes = {0x01, 0xAB};
  ExpectTexts({
      {NumberBytesToHexText(bytes), "AB01"},
      {BytesToLowerHexText(bytes), "01ab"},
      {WideNameToHexText(u"Só"), "005300f3"},
      {HexTextToWideChars(u"005300F300&"), "Só"},
      {EncodeValueAsHexText(BytesOf(u"abc")), "0000006300620061"},
      {EncodeValueAsHexText(BytesOf(u"az\0b")), "0061007A"},
  });
}

TEST(HexText, DigitsEndAtTheFirstOtherCharacter) {
  // Each neighbour of the digit ranges, and characters whose low byte is a digit.
  for (const char16_t* text : {u"09/", u"09:", u"AF@", u"AFG", u"af`", u"afg", u"0A\u0130", u"0A\uff21", u"0A\u0041"}) {
    EXPECT_EQ(CountHexDigits(text), text[2] == u'A' ? 3u : 2u) << ToUtf8(text);
  }
  EXPECT_EQ(CountHexDigits(u""), 0u);
}

TEST(HexText, CountedDigitsFillTheFrontOfTheirPlaceOrNothing) {
  const auto decode = [](std::u16string_view digits, size_t room) {
    Bytes number(room, 0xEE);
    number.resize(HexDigitsToNumberBytes(digits, number));
    return number;
  };
  EXPECT_THAT(decode(u"1A2", 2), ElementsAre(0xA2, 0x01));
  EXPECT_THAT(decode(u"1A2", 3), ElementsAre(0xA2, 0x01));
  EXPECT_THAT(decode(u"00ff", 2), ElementsAre(0xFF, 0x00));
  EXPECT_THAT(decode(u"7", 1), ElementsAre(0x07));
  EXPECT_THAT(decode(u"", 1), ElementsAre());
  EXPECT_THAT(decode(u"123", 1), ElementsAre());
  Bytes untouched = {0xEE, 0xEE};
  EXPECT_EQ(HexDigitsToNumberBytes(u"12345", untouched), 0u);
  EXPECT_THAT(untouched, ElementsAre(0xEE, 0xEE));
}

TEST(WideString, LosesItsColorEscapes) {
  ExpectTexts({
      {StripColorEscapes(u"\x1b[1;37;40mOK"), "OK"},
      {StripColorEscapes(u"a\\x1b[;42;m\x1b[;45;mb"), "ab"},
      {StripColorEscapes(u"kept\x1b[1;3"), "kept"},
  });
}

TEST(DeviceNames, PrintsPaths) {
  using Signature = efi::HardDriveNode::SignatureType;
  const auto partition = [](Signature type) {
    return DevicePath().AppendNode(efi::HardDriveNode{2, 0, 0, kGuid, 1, type});
  };
  ExpectTexts({
      {DevicePathToDisplayText(DevicePath()
                                   .AppendNode(efi::AcpiNode{})
                                   .AppendNode(efi::PciNode{2, 0x1F})
                                   .AppendNode(efi::AtapiNode{1, 1, 0})),
       R"(PCI(1F|2)\ATA(Sec,Sl)\)"},
      {DevicePathToDisplayText(partition(Signature::Mbr).AppendFilePath(u"\\a.efi")), R"(HD(Part2,Sig0A1B2C3D)\a.efi)"},
      {DevicePathToDisplayText(partition(Signature::None)), "HD(Part2,MBRType=01,SigType=00)"},
      {DevicePathToDisplayText(DevicePath().AppendNode(efi::MacAddressNode{{0x52, 0x54, 0, 1, 2, 0xFF}, 1})),
       "DevicePath(Type 3, SubType b)"},
      {DevicePathToDisplayText(DevicePath().Append(DevicePathNode{efi::kMediaVendorNode, Bytes(15)})),
       "DevicePath(Type 4, SubType 3)"},
  });
}

TEST_F(BaseTest, AControllerIsNamedByTheDriverThatManagesIt) {
  efi::ComponentName names{.GetControllerName = [](efi::ComponentName*, efi::Handle, efi::Handle child,
                                                   const char* language, const char16_t** name) EFIAPI {
    *name = child ? u"Port" : u"Controller";
    return std::string_view(language) == "eng" ? Status::Success : Status::Unsupported;
  }};
  static efi::Handle driver, port;
  driver = *InstallProtocol(efi::ComponentName::kFirstVersionGuid, &names);
  port = *InstallProtocol(kGuid, nullptr);
  const efi::Handle controller = *InstallProtocol(kGuid, nullptr);
  firmware.bootServices.OpenProtocolInformation =
      [](efi::Handle, const Guid*, efi::OpenProtocolInformationEntry** entries, size_t* count) EFIAPI {
        const efi::OpenProtocolInformationEntry users[] = {{driver, nullptr, efi::kOpenByDriver, 1},
                                                           {driver, port, efi::kOpenByChildController, 1}};
        *entries = reinterpret_cast<efi::OpenProtocolInformationEntry*>(CopyToPool(BytesOf(users)).release());
        *count = std::size(users);
        return Status::Success;
      };

  EXPECT_EQ(GetControllerDisplayName(controller).ValueOr({}), u"Controller");
  EXPECT_EQ(GetControllerDisplayName(controller, port).ValueOr({}), u"Port");
  EXPECT_EQ(GetControllerDisplayName(controller, driver).status(), Status::NotFound);
}

TEST_F(BaseTest, TheHandOffListGivesBootModeAndCapsules) {
  EXPECT_EQ(GetBootMode(), BootMode::FullConfiguration);

  const Bytes capsule(5);
  struct {
    efi::PhaseHandOffHob handOff;
    efi::HobHeader tooShort;
    efi::UefiCapsuleHob capsule;
    efi::HobHeader withoutLength;
  } list = {{{efi::HobType::PhaseHandOff, sizeof(efi::PhaseHandOffHob)}, 9, 18},
            {efi::HobType::UefiCapsule, sizeof(efi::HobHeader)},
            {{efi::HobType::UefiCapsule, sizeof(efi::UefiCapsuleHob)}, reinterpret_cast<uintptr_t>(capsule.data()), 5},
            {efi::HobType::UefiCapsule, 0}};
  BootServices().InstallConfigurationTable(&efi::kHobListGuid, &list);

  EXPECT_EQ(GetBootMode(), BootMode::FlashUpdate);
  EXPECT_THAT(FindUefiCapsuleHobs(), ElementsAre(testing::Property(&ByteSpan::data, capsule.data())));
}

TEST_F(BaseTest, BrowserDataReplacesTheValuesOfThePartsThatTheBrowserHolds) {
  static std::u16string stored;
  efi::FormBrowser2 browser{.BrowserCallback = [](efi::FormBrowser2*, size_t* size, char16_t* text,
                                                  efi::Boolean retrieve, const Guid*, const char16_t*) EFIAPI {
    static constexpr char16_t kHeld[] = u"OFFSET=0&WIDTH=2&VALUE=0000&OFFSET=3&WIDTH=1&VALUE=00";
    if (!retrieve) {
      stored = text;
      return Status::Success;
    }
    if (std::exchange(*size, sizeof(kHeld)) < sizeof(kHeld)) return Status::BufferTooSmall;
    std::memcpy(text, kHeld, sizeof(kHeld));
    return Status::Success;
  }};
  ASSERT_TRUE(InstallProtocol(browser));

  EXPECT_EQ(SetBrowserVariableData({u"Held", kGuid}, Bytes{1, 2, 3, 4}), Status::Success);
  EXPECT_THAT(ToUtf8(stored), testing::EndsWith("&OFFSET=0&WIDTH=2&VALUE=0201&OFFSET=3&WIDTH=1&VALUE=04"));
}

// Only EFI_BUFFER_TOO_SMALL says that the browser holds the variable; any other answer goes back as it came.
TEST_F(BaseTest, BrowserDataReturnsAnyOtherProbeAnswerUnchanged) {
  static Status answer;
  static bool stored;
  efi::FormBrowser2 browser{.BrowserCallback = [](efi::FormBrowser2*, size_t*, char16_t*, efi::Boolean retrieve,
                                                  const Guid*, const char16_t*) EFIAPI {
    stored |= !retrieve;
    return answer;
  }};
  ASSERT_TRUE(InstallProtocol(browser));
  for (const Status probe : {Status::Success, Status::NotFound, Status::InvalidParameter, Status::WarnUnknownGlyph}) {
    answer = probe;
    stored = false;
    EXPECT_EQ(SetBrowserVariableData({u"Held", kGuid}, Bytes{1}), probe);
    EXPECT_FALSE(stored);
  }
}

}  // namespace
}  // namespace engine
