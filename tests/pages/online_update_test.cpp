// The flash tool's online update, from the choice of connection to the offer of the downloaded image, over the fake
// network and its update server.
#include "engine/boot/boot_flow.h"
#include "tests/firmware/volume.h"
#include "tests/netupdate/fake_network.h"
#include "tests/netupdate/wire_bytes.h"
#include "tests/pages/fake_flash_service.h"
#include "tests/pages/setup_fixture.h"
#include "uefi/variable.h"

namespace pages {
namespace {

using efi::ScanCode;
using fake::Network;
using testing::ElementsAre;
using testing::IsEmpty;

// Large enough to come in many segments, and stored, so that the archive is as large. The archives of the tests hold
// less than 64 KiB.
const Bytes kImage =
    images::Volume({images::DriverFile(images::Section(efi::SectionType::Pe32, images::kDriverCode))}, 60 << 10);
const Bytes kArchive = Zipped("NEW.CAP", kImage, /*stored=*/true);

constexpr char16_t kOffer[] =
    u"Download successfully!\nBIOS information:\n  Model: TARSEL X100M-PRO EDGE\n  Ver. 4012\n  Date: 01/02/2019";

class OnlineUpdateTest : public SetupTest {
 protected:
  OnlineUpdateTest() {
    network.Publish(4012, kArchive);
    SwitchStack(1, efi::OptionRomPolicy::Uefi);
  }

  void SwitchStack(uint8_t enabled, efi::OptionRomPolicy optionRoms) {
    firmware.variables.Put(kVariableOf<efi::NetworkStackVariable>, BytesOf(efi::NetworkStackVariable{enabled}),
                           kPersistentBootOnly);
    ChangeSetup([optionRoms](efi::SetupVariable& setup) { setup.networkOptionRom = optionRoms; });
  }

  void OpenFlashTool() {
    ClickText(u"Tool");
    OpenRow(u"Velmora Plim Flash Utility");
  }

  // By the method popup, whose first press selects.
  void OpenOnlineUpdate() {
    OpenFlashTool();
    ClickText(u"via Internet");
    ClickText(u"via Internet");
  }

  void ChooseTwice(std::u16string_view button) {
    const size_t connections = network.connections.size();
    ClickText(button);
    EXPECT_EQ(network.connections.size(), connections) << "the first press only selects";
    ClickText(button);
  }

  std::vector<int> DownloadedPercents() const {
    std::vector<int> percents;
    for (const std::string& line : firmware.log) {
      if (int percent = 0; sscanf(line.c_str(), "downloaded %d%%", &percent) == 1) percents.push_back(percent);
    }
    return percents;
  }

  // Leaves the tool as the user would, which shows that it still takes input.
  void LeaveFlashTool() {
    ExpectBox(u"Do you want to leave Plim Flash?", u"Yes");
    Press(ScanCode::Escape);
    EXPECT_THAT(FocusedTexts(), testing::Contains(u"Velmora Plim Flash Utility"));
  }

  Network network;
  fake::Volume stick;
  FlashServices flash{firmware};
};

TEST_F(OnlineUpdateTest, ByDhcpTheNewerImageIsDownloadedToTheStickCheckedAndOffered) {
  InSetup([&] {
    OpenOnlineUpdate();
    EXPECT_TRUE(Shows(u"Please select the Internet connection type."));
    SaveScreenshot("online_update_connection");
    firmware.OnLog("lookup at", [] { EXPECT_TRUE(Shows(u"Connecting, please wait…")); });
    ChooseTwice(u"DHCP");
    EXPECT_FALSE(Shows(u"Connecting, please wait…"));
    EXPECT_TRUE(Shows(u"Latest BIOS file:") && Shows(u"NEW.ZIP")) << firmware.log.back();
    EXPECT_FALSE(Shows(u"Downloading, please wait…"));
    EXPECT_THAT(network.requests.at(0), testing::StartsWith("GET /updates/index/main/TARSEL-X100M-PRO-EDGE.idx "));
    SaveScreenshot("online_update_download");

    firmware.OnLog("downloaded 6", [&] { SaveScreenshot("online_update_progress"); });
    ExpectBox(kOffer, u"Yes");
    ExpectBox(u"The chip is locked.");
    ClickText(u"OK");
    EXPECT_EQ(stick.Get(u"NEW.CAP"), kImage);
    const std::vector<int> percents = DownloadedPercents();
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()) && percents.size() > 2 && percents.back() == 100)
        << testing::PrintToString(percents);
    EXPECT_EQ(flash.driversLoaded, 1);
    EXPECT_THAT(firmware.resets, IsEmpty());
    EXPECT_TRUE(Shows(u"Internet (Online)") && Shows(u"Storage Device(s)"));

    // The connection stays up, so the button goes straight to the index.
    ClickText(u"Internet (Online)");
    EXPECT_TRUE(Shows(u"Latest BIOS file:"));
    EXPECT_EQ(network.connections.size(), 1u);
    ClickText(u"Cancel");
    LeaveFlashTool();
  });
}

// A flipped byte in the middle of the image, which the archive's checksum catches.
std::string DamagedArchive() {
  Bytes archive = kArchive;
  archive.at(archive.size() / 2) ^= 0x5A;
  return HttpOk(archive);
}

TEST_F(OnlineUpdateTest, EveryFailureEndsOnTheResultPageAndFlashesNothing) {
  const std::u16string kNoConnection = u"Please check your network connection and try again.";
  const std::u16string kNoServer = u"Server connection failed.\r\nPlease check your connection and try again.";
  const struct {
    const char* what;
    std::function<void(Network&)> spoil;
    std::u16string title, text;
    bool downloads = false;
  } kCases[] = {
      {"an equal version", [](Network& net) { net.Publish(4011, kArchive); }, u":)",
       u"BIOS version is already up to date!"},
      {"no index", [](Network& net) { net.responses.erase(Network::kIndexPath); }, u"File not found!", kNoServer},
      {"no lease", [](Network& net) { net.dhcp = Network::Dhcp::Refuses; }, u"Connection Failed.", kNoConnection},
      {"no server", [](Network& net) { net.refusesConnections = true; }, u"Connection Failed.", kNoConnection},
      {"a damaged archive", [](Network& net) { net.responses[Network::kImagePath] = DamagedArchive(); },
       u"File not found!", kNoServer, true},
  };
  for (const auto& test : kCases) {
    network.dhcp = Network::Dhcp::Leases;
    network.refusesConnections = false;
    network.Publish(4012, kArchive);
    test.spoil(network);
    InSetup([&] {
      OpenOnlineUpdate();
      ChooseTwice(u"DHCP");
      if (test.downloads) ClickText(u"OK");
      EXPECT_TRUE(Shows(test.title) && Shows(test.text)) << test.what << ": " << firmware.log.back();
      if (test.downloads) SaveScreenshot("online_update_result");
      ClickText(u"OK");
      EXPECT_TRUE(Shows(test.title == u":)" ? u"Internet (Online)" : u"Internet (Offline)")) << test.what;
      LeaveFlashTool();
    });
    EXPECT_FALSE(firmware.Logged("fake flash at work")) << test.what;
    EXPECT_EQ(network.Leaks(), 0u) << test.what;
  }
}

TEST_F(OnlineUpdateTest, ATamperedImageIsRefusedAndNothingIsFlashed) {
  ModuleState<ResidentService>().verdict = Status::SecurityViolation;
  InSetup([&] {
    OpenOnlineUpdate();
    ChooseTwice(u"DHCP");
    ExpectBox(u"Selected file is not a proper BIOS!");
    ClickText(u"OK");
    EXPECT_TRUE(Shows(u"Storage Device(s)"));
    LeaveFlashTool();
  });
  EXPECT_FALSE(firmware.Logged("fake flash at work"));
  EXPECT_FALSE(firmware.Logged("Download successfully!"));
}

TEST_F(OnlineUpdateTest, AFixedAddressIsTypedBoxByBoxAndAMulticastOneIsRefused) {
  InSetup([&] {
    OpenOnlineUpdate();
    ChooseTwice(u"Fixed IP");
    EXPECT_TRUE(Shows(u"Please enter the following addresses:"));
    ExpectBox(u"Invalid Input Range");
    Type(u"224");
    Press(fake::kEnter);
    for (const char16_t* octet :
         {u"10", u"0", u"0", u"9", u"255", u"255", u"255", u"0", u"10", u"0", u"0", u"254", u"10", u"0", u"0", u"53"}) {
      Type(octet);
      Press(efi::kCharTab);
    }
    SaveScreenshot("online_update_fixed_ip");
    ClickText(u"OK");
    EXPECT_TRUE(Shows(u"Latest BIOS file:")) << firmware.log.back();
    ClickText(u"Cancel");
    LeaveFlashTool();
  });
  constexpr efi::Ipv4Address kStation{10, 0, 0, 9}, kMask{255, 255, 255, 0}, kGateway{10, 0, 0, 254};
  EXPECT_THAT(network.lookups, ElementsAre(Network::Endpoint{kStation, kMask, {10, 0, 0, 53}, kGateway}));
  EXPECT_THAT(network.connections, ElementsAre(Network::Endpoint{kStation, kMask, Network::kServer, kGateway}));
}

TEST_F(OnlineUpdateTest, AFixedAddressWithoutTheAddressProtocolEndsOnTheResultPage) {
  ASSERT_EQ(BootServices().UninstallProtocolInterface(network.handle(), &efi::kIp4ConfigGuid, nullptr),
            Status::Success);
  InSetup([&] {
    OpenOnlineUpdate();
    ChooseTwice(u"Fixed IP");
    ClickText(u"OK");
    EXPECT_TRUE(Shows(u"Connection Failed.")) << firmware.log.back();
    ClickText(u"OK");
    LeaveFlashTool();
  });
  EXPECT_THAT(network.lookups, IsEmpty());
}

TEST_F(OnlineUpdateTest, WithTheStackOffTheToolAsksSwitchesItOnAndResetsIntoItself) {
  const auto stackVariables = [&] {
    const efi::SetupVariable setup = StoredSetup();
    return std::tuple(firmware.variables.Get(kVariableOf<efi::NetworkStackVariable>).at(0), setup.networkOptionRom,
                      firmware.variables.Get(engine::kEnterPlimUpdate));
  };
  const struct {
    const char* what;
    const char16_t* answer;
    std::function<Status(std::u16string_view)> writes;
    const char16_t* outcome;
    bool resets;
  } kCases[] = {
      {"declined", u"No", nullptr, nullptr, false},
      {"not written", u"Yes",
       [](std::u16string_view name) { return name == u"Setup" ? Status::WriteProtected : Status::Success; },
       u"The network-related items could not be enabled.", false},
      {"agreed", u"Yes", nullptr, nullptr, true},
  };
  for (const auto& test : kCases) {
    SwitchStack(0, efi::OptionRomPolicy::Legacy);
    firmware.variables.writeFilter = test.writes;
    firmware.resets.clear();
    InSetup([&] {
      OpenFlashTool();
      ExpectBox(
          u"Updating the BIOS via the Internet enables the network-related items, then reboots the system "
          u"automatically. Continue?",
          test.answer);
      if (test.outcome) ExpectBox(test.outcome);
      ClickText(u"via Internet");
      ClickText(u"via Internet");
      if (!test.resets) EXPECT_FALSE(Shows(u"Please select the Internet connection type.")) << test.what;
      LeaveFlashTool();
    });
    firmware.variables.writeFilter = nullptr;
    const auto [enabled, optionRoms, requested] = stackVariables();
    EXPECT_EQ(enabled == 1 && optionRoms == efi::OptionRomPolicy::Uefi, test.resets) << test.what;
    // The tool clears the request when it opens.
    EXPECT_EQ(requested, Bytes{test.resets}) << test.what;
    EXPECT_EQ(firmware.resets, test.resets ? std::vector{efi::ResetType::Cold} : std::vector<efi::ResetType>{})
        << test.what;
  }
}

}  // namespace
}  // namespace pages
