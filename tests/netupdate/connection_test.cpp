/*
 * Drives UpdateConnection against a fake network, fake USB volumes and a simulated clock, then
 * checks its results, its log lines and what reached the network. ConnectionTest publishes a
 * zipped image of 20,000 bytes, and its TearDown disconnects and checks that no network object or
 * timer event stays open. PppoeTest adds a peer that answers PPPoE frames and a hook that spoils
 * them. Many tests run a table of cases through one connection and one network, so each case must
 * set, or put back, the state that its run reads. Since waiting only moves the simulated clock,
 * durations can be compared closely.
 */
#include <charconv>

#include "netupdate/plain_text.h"
#include "netupdate/pppoe/pppoe_frame.h"
#include "netupdate/settings.h"
#include "netupdate/update_connection.h"
#include "netupdate/usb_copy.h"
#include "netupdate/waiting.h"
#include "tests/firmware/fixture.h"
#include "tests/firmware/volume.h"
#include "tests/netupdate/fake_network.h"
#include "tests/netupdate/wire_bytes.h"
#include "uefi/byte_writer.h"
#include "uefi/variable.h"

namespace netupdate {
namespace {

using efi::PppoeCode;
using fake::Network;
using testing::ElementsAre;
using Endpoint = Network::Endpoint;

constexpr efi::Ipv4Address kMask{255, 255, 255, 0};
// In order: own address, mask, gateway and DNS server.
constexpr ByFixedAddress kFixed{{10, 0, 0, 9}, kMask, {10, 0, 0, 254}, {10, 0, 0, 53}};
const OfferedImage kOffered{"NEW.ZIP", Network::kImagePath};

// The flash tool's checks, as the driver binds them: here they take every image but one.
struct FlashToolCheck final : FirmwareImageCheck {
  // While `refused` is empty, each image that has bytes passes.
  bool Passes(ByteSpan image) override { return ToBytes(image) != refused; }
  Bytes refused;
};

class ConnectionTest : public FirmwareTest {
 protected:
  ConnectionTest() {
    // 251 is prime, so the pattern does not repeat at block sizes that are powers of two: byte 0
    // is 0 and byte 256 is 5. A block that was lost, doubled or moved shows up in the comparison.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i % 251);
    // The index offers version 4012, so a board at 4011 finds a newer image and one at 4012 does
    // not.
    network.Publish(4012, Zipped("NEW.CAP", image));
  }

  void TearDown() override {
    // Comes before the counts, because an open connection rightly holds network objects and
    // events.
    connection.Disconnect();
    Seam<FirmwareImageCheck>::Unbind();
    EXPECT_EQ(network.Leaks(), 0u);
    EXPECT_EQ(firmware.clock.OpenEvents(), eventsAtStart);
    FirmwareTest::TearDown();
  }

  // The cause that the connection's diagnostics line gives.
  std::string ConnectionFailure() const {
    const std::string prefix = "connection to " + std::string(kUpdateHost) + ": ";
    // Searched from the newest line back, since a table of cases leaves a line for each earlier
    // failure in the same log.
    for (auto line = firmware.log.rbegin(); line != firmware.log.rend(); ++line) {
      if (line->starts_with(prefix)) return line->substr(prefix.size());
    }
    return "";
  }

  // Members are initialised in the order of declaration. This one stands before the network and
  // the connection, so it counts the events before either can open one. The connection stands
  // after the network and is therefore destroyed first.
  const size_t eventsAtStart = firmware.clock.OpenEvents();
  FlashToolCheck& flashTool = Seam<FirmwareImageCheck>::Bind<FlashToolCheck>();
  Bytes image = Bytes(20'000);
  Network network;
  UpdateConnection connection;
};

TEST_F(ConnectionTest, DownloadsANewerImageAndCopiesItToTheBoardsOwnUsbPorts) {
  fake::Volume stick;
  const DevicePath usb = fake::Volume::UsbPath(2);
  // The same path with one more PCI node after the second, as for a port behind a bridge. It must
  // receive no copy.
  fake::Volume behindBridge(usb.First(2).AppendNode(efi::PciNode{}).Append(usb.After(2)));
  // The old file is longer than the new image, 30,000 bytes against 20,000, so a copy that only
  // overwrote its beginning would leave a tail and fail the comparison.
  stick.Put(u"NEW.CAP", Bytes(30'000));

  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  EXPECT_THAT(network.lookups, ElementsAre(Endpoint{Network::kLeased, kMask, kFallbackDnsServer, Network::kRouter}));
  EXPECT_THAT(network.connections, ElementsAre(Endpoint{Network::kLeased, kMask, Network::kServer, Network::kRouter}));
  EXPECT_FALSE(*connection.FindNewerImage(4012));
  const auto offered = *connection.FindNewerImage(4011);

  std::vector<unsigned> percents;
  // Called while the connection waits, which samples the percentage in the course of the download.
  // Once the download is over, the percentage reads 0 again.
  const WaitObserver observer([&] { percents.push_back(connection.PercentDownloaded()); });
  const auto downloaded = connection.Download(*offered);
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(ToBytes(downloaded->bytes()), image);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_THAT(percents, testing::IsSupersetOf({0, 50, 100}));
  EXPECT_EQ(connection.PercentDownloaded(), 0u);
  EXPECT_EQ(stick.Get(u"NEW.CAP"), image);
  EXPECT_THAT(stick.Files(), ElementsAre(u"NEW.CAP"));
  EXPECT_THAT(behindBridge.Files(), ElementsAre());
}

// A user's own file of the member's name is replaced only by a whole image that the flash tool takes.
TEST_F(ConnectionTest, AUsersFileIsLeftByteForByteUnlessAWholeImageThatTheFlashToolTakesReplacesIt) {
  const Bytes users(5000, 0x5A);
  const struct {
    const char* what;
    std::function<void(fake::Volume&)> prepare;
    bool refusedByTheFlashTool;
    bool replaced;
  } kCases[] = {
      {"an image that the flash tool takes", [](fake::Volume&) {}, false, true},
      {"an image that the flash tool refuses", [](fake::Volume&) {}, true, false},
      {"a stick too full for the image", [](fake::Volume& stick) { stick.capacity = 15'000; }, false, false},
      {"a stick that refuses writes", [](fake::Volume& stick) { stick.writeStatus = Status::NoMedia; }, false, false},
      {"a copy left half-written before",
       [](fake::Volume& stick) { stick.Put(std::u16string(kPartialCopyName.substr(1)), Bytes(7)); }, false, true},
  };
  // Each case has its own stick but shares the connection and the flash tool's check, so `refused`
  // is set anew each time. The full stick has room for 15,000 bytes: enough for the user's 5,000,
  // too little for the image's 20,000.
  for (const auto& test : kCases) {
    fake::Volume stick;
    stick.Put(u"NEW.CAP", users);
    test.prepare(stick);
    flashTool.refused = test.refusedByTheFlashTool ? image : Bytes();
    ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
    const auto downloaded = connection.Download(kOffered);
    ASSERT_TRUE(downloaded) << test.what << ": the copy does not change the download's result";
    EXPECT_EQ(ToBytes(downloaded->bytes()), image) << test.what;
    EXPECT_EQ(stick.Get(u"NEW.CAP"), test.replaced ? image : users) << test.what;
    // Also shows that a partial copy is gone, whether it came from this download or was left by an
    // earlier one.
    EXPECT_THAT(stick.Files(), ElementsAre(u"NEW.CAP")) << test.what << ": nothing else is left";
    EXPECT_EQ(stick.OpenFiles(), 0u) << test.what;
  }
}

TEST_F(ConnectionTest, AnArchiveThatIsNotUnzippedIsCopiedUnderItsOwnName) {
  fake::Volume stick;
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  ASSERT_TRUE(connection.Download(kOffered));
  auto* download = Locate<efi::NetDownloadProtocol>();
  DownloadedImage file;
  // Calls the protocol directly to get the archive as it is. The copy then has the archive's name
  // and stands beside the NEW.CAP that the unzipped download left.
  EXPECT_EQ(download->Download_File(download, "host", Network::kImagePath, false, true, Out(file.data), &file.size),
            Status::Success);
  EXPECT_EQ(ToBytes(file.bytes()), Zipped("NEW.CAP", image));
  EXPECT_EQ(stick.Get(u"Download.zip"), Zipped("NEW.CAP", image));
  EXPECT_EQ(stick.Get(u"NEW.CAP"), image);
}

// Another driver reads the name of what was written from the HTTP protocol's table.
TEST_F(ConnectionTest, TheFileNameTableNamesTheCopyAndOnlyAnImageIsCopied) {
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  const auto* http = Locate<efi::NetHttpProtocol>();
  // The name that the table holds before anything has been downloaded.
  EXPECT_EQ(std::u16string(http->usbCopyFileNames->fileName), u"\\Download.zip");
  const struct {
    const char* member;
    std::u16string entry;
    bool copied;
  } kCases[] = {
      {"folder/NEW.CAP", u"\\NEW.CAP", true},
      {"update.cap", u"\\update.cap", true},
      {"startup.nsh", u"\\startup.nsh", false},
      {"BOOTX64.EFI", u"\\BOOTX64.EFI", false},
  };
  // The entry is the member's name without its folder, behind a backslash. It is set for a member
  // that is not copied too, so the entry alone does not prove that a file was written.
  for (const auto& [member, entry, copied] : kCases) {
    fake::Volume stick;
    network.Publish(4012, Zipped(member, image));
    ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
    const auto downloaded = connection.Download(kOffered);
    ASSERT_TRUE(downloaded) << member;
    EXPECT_EQ(ToBytes(downloaded->bytes()), image) << member;
    EXPECT_EQ(std::u16string(http->usbCopyFileNames->fileName), entry) << member;
    EXPECT_EQ(stick.Files().size(), copied ? 1u : 0u) << member;
  }
  // Without a response for the path the download fails, and the table must fall back from the last
  // case's name to its first one.
  network.responses.erase(Network::kImagePath);
  EXPECT_FALSE(connection.Download(kOffered));
  EXPECT_EQ(std::u16string(http->usbCopyFileNames->fileName), u"\\Download.zip") << "a failed download names nothing";
}

TEST_F(ConnectionTest, AVariableChoosesTheAlternateServer) {
  WriteVariable({u"FTMActiveFlag", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid}, kVolatileBootOnly, Bytes{0});
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  // Nothing is published under the alternate path, so the lookup fails as expected. What counts is
  // the request that was sent.
  EXPECT_EQ(connection.FindNewerImage(0).status(), efi::kHttpFailure);
  EXPECT_THAT(network.requests.at(0), testing::StartsWith("GET /updates/index/alt/TARSEL-X100M-PRO-EDGE.idx "));
  EXPECT_THAT(network.requests.at(0), testing::HasSubstr("Host: " + std::string(kAlternateUpdateHost)));
}

// The body in chunks of the given size, each with its size line and the extension, then the trailer.
std::string InChunks(std::string_view body, size_t chunkSize, std::string_view trailer = "",
                     std::string_view extension = "") {
  std::string out;
  // The last chunk holds what is left: 20 bytes in chunks of 7 give sizes 7, 7 and 6. An empty
  // body gives only the closing chunk.
  for (size_t at = 0; at < body.size(); at += chunkSize) {
    const std::string_view chunk = body.substr(at, chunkSize);
    // Two hex digits for each byte of size_t, so to_chars can't run out of room.
    char size[sizeof(size_t) * 2];
    const auto end = std::to_chars(std::begin(size), std::end(size), chunk.size(), 16).ptr;
    out += std::string(size, end) + std::string(extension) + "\r\n" + std::string(chunk) + "\r\n";
  }
  // The chunk of size 0 ends the data and the empty line ends the trailer. Each trailer field must
  // bring its own line end.
  return out + "0\r\n" + std::string(trailer) + "\r\n";
}

std::string Repeated(std::string_view text, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(ConnectionTest, OnlyAWholeBodyCounts) {
  // The smallest payload, a single byte 1, which keeps most responses short enough to be sent byte
  // by byte.
  const std::string archive(AsText(Zipped("A.CAP", Bytes{1}))), ok = "HTTP/1.1 200 OK\r\n";
  const std::string length = "Content-Length: " + std::to_string(archive.size()) + "\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  // Putting `X-` before the length line makes it an unrelated field, which gives an answer without
  // a length. The huge length is 64 MiB plus 1. The one beyond 64 bits is 2^64 + 1, which would
  // wrap to 1 and then be satisfied by the single byte that follows.
  const struct {
    const char* what;
    std::string response;
    // A case that names no status expects a failed transfer, from a server that keeps the
    // connection open. The same cut-off body gives ConnectionFin instead when the server closes.
    Status status = efi::kHttpFailure;
    bool closes = false;
  } kCases[] = {
      {"any case", ok + "content-LENGTH:" + std::to_string(archive.size()) + "\r\n\r\n" + archive, Status::Success},
      {"after interim answers",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok + length + "\r\n" + archive,
       Status::Success},
      {"after endless interim answers",
       Repeated("HTTP/1.1 100 Continue\r\n\r\n", 1000) + ok + length + "\r\n" + archive},
      {"with a trailer", ok + chunked + "\r\n" + InChunks(archive, 7, "X-Check: 1\r\nX-Other: 2\r\n"), Status::Success},
      {"with a trailer of too many fields",
       ok + chunked + "\r\n" + InChunks(archive, 7, Repeated("X-Check: 1\r\n", 33))},
      {"more than announced", ok + length + "\r\n" + archive + std::string(9000, 'x'), Status::Success},
      {"in chunks", ok + chunked + "\r\n" + InChunks(archive, 7), Status::Success},
      {"in chunks beside a length", ok + length + chunked + "\r\n" + InChunks(archive, 100), Status::Success},
      {"without a length, up to the close", ok + "X-" + length + "\r\n" + archive, Status::Success, true},
      {"not found", "HTTP/1.1 404 Not Found\r\n" + length + "\r\n" + archive},
      {"a redirect, not followed",
       "HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/A\r\n" + length + "\r\n" + archive},
      {"not HTTP", "SSH-2.0 200 OK\r\n" + length + "\r\n" + archive},
      {"without a length, left open", ok + "X-" + length + "\r\n" + archive},
      {"two lengths", ok + length + "Content-Length: 1\r\n\r\n" + archive},
      {"huge", ok + "Content-Length: 67108865\r\n\r\n"},
      {"beyond 64 bits", ok + "Content-Length: 18446744073709551617\r\n\r\nx"},
      {"compressed", ok + length + "Content-Encoding: gzip\r\n\r\n" + archive},
      {"compressed in chunks", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" + InChunks(archive, 7)},
      {"a broken chunk", ok + chunked + "\r\n" + "2\r\n" + archive},
      {"endless head", ok + std::string(20'000, 'x') + "\r\n" + length + "\r\n" + archive},
      {"server falls silent", ok + length + "\r\nPK"},
      {"server falls silent between chunks", ok + chunked + "\r\n2\r\nPK\r\n"},
      {"server closes", ok + length + "\r\nPK", Status::ConnectionFin, true},
      {"server closes between chunks", ok + chunked + "\r\n2\r\nPK\r\n", Status::ConnectionFin, true},
  };
  for (const auto& [what, response, status, closes] : kCases) {
    // Responses under 1000 bytes first arrive one byte at a time, which splits them at each
    // possible place, longer ones in pieces of 1000. The second pass uses segments of 64 KiB, so
    // that head and body can arrive together.
    for (const size_t segmentSize : {response.size() < 1000 ? 1 : 1000, 1 << 16}) {
      network.responses[Network::kImagePath] = response;
      network.segmentSize = segmentSize;
      network.closesAfterResponse = closes;
      ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
      const auto downloaded = connection.Download(kOffered);
      EXPECT_EQ(downloaded.status(), status) << what << ", segments of " << segmentSize;
      if (downloaded) EXPECT_EQ(ToBytes(downloaded->bytes()), Bytes{1}) << what;
    }
  }
}

TEST_F(ConnectionTest, ABodyOfUnknownLengthIsCountedAgainstAnUnknownTotal) {
  const Bytes archive = Zipped("NEW.CAP", image);
  network.responses[Network::kImagePath] =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + InChunks(AsText(archive), 3000);
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  auto* download = Locate<efi::NetDownloadProtocol>();
  std::vector<std::pair<uint64_t, uint64_t>> seen;
  // Reads the progress through the protocol, as another driver would, each time the connection
  // waits.
  const WaitObserver observer([&] {
    uint64_t total = 0, received = 0;
    download->GetProgress(download, &total, &received);
    seen.emplace_back(total, received);
  });
  ASSERT_TRUE(connection.Download(kOffered));
  // Before the head has come no transfer runs.
  std::erase(seen, std::pair<uint64_t, uint64_t>{0, 0});
  // Makes sure that several samples are left, since all_of and is_sorted hold for an empty vector
  // too.
  ASSERT_GT(seen.size(), 2u);
  // A total of all ones stands for an unknown length.
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& progress) { return progress.first == ~0ull; }));
  // The totals are equal, so the order of the pairs checks that the received count never falls.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // Counts the body's own bytes, without the size lines of the chunks.
  EXPECT_EQ(seen.back().second, archive.size());
  EXPECT_EQ(connection.PercentDownloaded(), 0u);
}

TEST_F(ConnectionTest, AFailedDownloadSaysWhyInBoundedTime) {
  const std::string ok = "HTTP/1.1 200 OK\r\n", chunked = "Transfer-Encoding: chunked\r\n\r\n";
  const std::string longName(AsText(Zipped("AN-UPDATE-OF-LONG-NAME.CAP", Bytes{1})));
  const std::string tooSlow = "a server that sent less than 16 KiB in 30 s";
  // The last case sends 600 bytes a second, of which 100 are data. In 30 s that makes 18,000 bytes
  // on the wire, above the 16,384 required, but only 3,000 of data, and it must still fail as too
  // slow. Framing therefore does not count towards the required rate.
  const struct {
    std::string response, cause;
    size_t segmentSize = 1460;
    Microseconds pause = 1ms;
    int mostSeconds = 1;
  } kCases[] = {
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "HTTP status 404"},
      {ok + "Content-Length: 2\r\nConnection: close\r\n\r\nx", "a connection closed by the server"},
      {HttpOk(ElementBytes(longName)), "an archive without a file of a name that fits"},
      {ok + "Content-Encoding: gzip\r\nContent-Length: 1\r\n\r\nx", "a body in a coding that was not asked for"},
      {ok + "Content-Length: 2\r\n\r\nx", "a server fallen silent", 1460, 1ms, 31},
      {ok + chunked + "zz\r\n", "an answer that is not HTTP"},
      // Each piece comes just before the silence would end the transfer.
      {ok + "Content-Length: 1000\r\n\r\n" + std::string(1000, 'x'), tooSlow, 1, 29s, 60},
      {ok + chunked + "0\r\n" + Repeated("X-Later: 1\r\n", 20), tooSlow, 12, 3s, 60},
      {ok + chunked + Repeated("1\r\nx\r\n", 100'000), tooSlow, 600, 1s, 32},
  };
  for (const auto& test : kCases) {
    network.responses[Network::kImagePath] = test.response;
    // The server closes only in the case whose response says `Connection: close`.
    network.closesAfterResponse = test.response.find("close") != test.response.npos;
    ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
    // Set after connecting and put back at the end of the case, so that the slow network affects
    // the download alone.
    network.segmentSize = test.segmentSize;
    network.segmentPause = test.pause;
    const Microseconds start = firmware.clock.Now();
    EXPECT_FALSE(connection.Download(kOffered));
    EXPECT_THAT(firmware.log, testing::Contains("download of NEW.ZIP: " + test.cause));
    // An upper bound, not an exact time: a server that drips data just often enough must not keep
    // the download alive.
    EXPECT_LE(firmware.clock.Now() - start, std::chrono::seconds(test.mostSeconds)) << test.cause;
    network.segmentSize = 1460;
    network.segmentPause = 1ms;
  }
}

// Size lines with long extensions bring no data, and count against the limit as the data would.
TEST_F(ConnectionTest, TheFramingOfChunksCountsAgainstTheLimit) {
  const std::string index = "<version> 4012\r\n<release-date> 1/2/2019\r\n<path> \\images\\NEW.ZIP\r\n";
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Each of the 65 bytes becomes a chunk of 4,007 bytes: the size digit, the semicolon, 4,000
  // characters, two line ends and the byte itself. Together that is 260,455 bytes, within the
  // limit of 1 MiB.
  network.responses[Network::kIndexPath] = head + InChunks(index, 1, "", ";" + std::string(4000, 'e'));
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  EXPECT_TRUE(connection.FindNewerImage(4011)) << "a quarter of a MiB of framing for 65 bytes of data";

  // Five copies make 325 chunks and 1,302,275 bytes, above 1,048,576, although the data itself is
  // only 325 bytes.
  network.responses[Network::kIndexPath] = head + InChunks(Repeated(index, 5), 1, "", ";" + std::string(4000, 'e'));
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  EXPECT_FALSE(connection.FindNewerImage(4011)) << "1.3 MB of framing for an index that may have 1 MiB";
  EXPECT_THAT(firmware.log, testing::Contains(testing::EndsWith(": a head, a body or a trailer too large")));
}

TEST_F(ConnectionTest, TheOfferedNameIsCutAsItsPathIs) {
  const std::string longName = std::string(150, 'N') + ".ZIP", longFolder = std::string(120, 'F');
  // Name and path are each cut to 99 characters, and the path's leading slash counts. The name is
  // taken from the whole path, so N.ZIP survives even where the path asked for ends inside the
  // long folder. The last path is exactly 99 long and stays whole.
  const struct {
    std::string path;
    std::string name, pathAsked;
  } kCases[] = {
      {"\\images\\NEW.ZIP", "NEW.ZIP", "/images/NEW.ZIP"},
      {"\\" + longName, longName.substr(0, 99), ("/" + longName).substr(0, 99)},
      {"\\" + longFolder + "\\N.ZIP", "N.ZIP", ("/" + longFolder).substr(0, 99)},
      {"/a/" + std::string(96, 'n'), std::string(96, 'n'), "/a/" + std::string(96, 'n')},
  };
  for (const auto& test : kCases) {
    const std::string index = "<version> 4012\r\n<release-date> 1/2/2019\r\n<path> " + test.path + "\r\n";
    network.responses[Network::kIndexPath] = HttpOk(ElementBytes(index));
    ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
    const auto offered = connection.FindNewerImage(4011);
    ASSERT_TRUE(offered && *offered) << test.path;
    EXPECT_EQ((*offered)->name, test.name);
    EXPECT_EQ((*offered)->path, test.pathAsked);
  }
}

TEST_F(ConnectionTest, ARouteTableFromAnotherDriverIsTakenOnlyWithinItsLimits) {
  // Works on the protocols directly, because UpdateConnection builds its own route tables and
  // could not pass a bad one.
  const NetworkProtocols net = *InstallNetworkProtocols();
  PoolPtr<efi::Handle> controllers;
  size_t count = 0;
  ASSERT_EQ(net.dns->DNSDeviceHandle(net.dns, &count, Out(controllers)), Status::Success);
  // Must stop the test on failure, since the first controller is used below.
  ASSERT_GT(count, 0u);
  // One entry more than allowed, so the same array serves the case at the limit and the one beyond
  // it.
  std::vector<efi::RouteEntry> routes(efi::kMostRoutes + 1, efi::RouteEntry{.gatewayAddress = kFixed.gateway});
  const struct {
    const char* what;
    uint32_t count;
    efi::RouteEntry* routes;
    Status status;
  } kCases[] = {
      {"a count without its routes", 1, nullptr, Status::InvalidParameter},
      {"too many routes", efi::kMostRoutes + 1, routes.data(), Status::InvalidParameter},
      {"as many as may be", efi::kMostRoutes, routes.data(), Status::Success},
  };
  for (const auto& test : kCases) {
    const efi::CableAddressInfo table{kFixed.address, kMask, test.count, test.routes};
    efi::DnsInstance* dns = nullptr;
    ASSERT_EQ(net.dns->DNSInit(net.dns, &dns, kMask), Status::Success);
    EXPECT_EQ(net.dns->DNSConnect(net.dns, controllers.get()[0], &table, dns), test.status) << test.what;
    // Closed whatever the connect returned, as is the HTTP instance below; otherwise a rejected
    // table would leave an instance behind for the next case.
    CloseDnsInstance();
    efi::HttpInstance* http = nullptr;
    ASSERT_EQ(net.http->HTTPInit(net.http, &http, kFixed.address, kMask), Status::Success);
    EXPECT_EQ(net.http->HTTPConnect(net.http, controllers.get()[0], &table, http), test.status) << test.what;
    net.http->Disconnect(net.http, http);
  }
  // Only the table at the limit got as far as the network; the rejected ones opened no connection.
  EXPECT_EQ(network.connections.size(), 1u);
}

TEST_F(ConnectionTest, AConnectionThatTheServerClosedWhileIdleIsOpenedAgain) {
  // The server closes after answering the index request, so the download finds a dead connection
  // and has to open a second one.
  network.closesAfterResponse = true;
  ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  ASSERT_TRUE(connection.FindNewerImage(0));
  EXPECT_TRUE(connection.Download(kOffered));
  EXPECT_EQ(network.connections.size(), 2u);
}

TEST_F(ConnectionTest, ASilentDnsServerIsFollowedByTwoTriesOfTheFallback) {
  // Three lookups stay unanswered: one to the configured server and two to the fallback, which
  // together take the 30 s checked below.
  network.unansweredLookups = 3;
  EXPECT_EQ(connection.ConnectUpdateNetwork(kFixed), Status::Timeout);
  const Endpoint fallback{kFixed.address, kMask, kFallbackDnsServer, kFixed.gateway};
  EXPECT_THAT(network.lookups,
              ElementsAre(Endpoint{kFixed.address, kMask, kFixed.dnsServer, kFixed.gateway}, fallback, fallback));
  EXPECT_EQ(firmware.clock.Now() / 1s, 30);
  // Checked before TearDown disconnects, so the failed attempt has to release everything by
  // itself.
  EXPECT_EQ(network.Leaks(), 0u);
}

// The base firmware's driver, left to itself, waits for its retransmission timer before it takes an offer.
TEST_F(ConnectionTest, ALeaseIsTakenAsSoonAsAnOfferComesHoweverLate) {
  // The expected times follow from the repeats. With the first DISCOVER lost, the second goes out
  // at 4 s and its offer comes 3 s later, at 7 s. With two lost, the third goes out at 12 s and is
  // answered after 5 s, at 17 s. An offer that takes 5 s is still accepted after a second DISCOVER
  // went out at 4 s.
  const struct {
    const char* what;
    size_t lostDiscovers;
    Microseconds offerDelay;
    size_t discovers;  // Sent again after 4 and 12 s.
    Microseconds leased;
  } kCases[] = {
      {"an offer at once", 0, 0ms, 1, 0ms},
      {"an offer after the server's ping", 0, 3s, 1, 3s},
      {"an offer held 2 s after the ping", 0, 5s, 2, 5s},
      {"the first DISCOVER lost", 1, 3s, 2, 7s},
      {"two DISCOVERs lost and the offer held", 2, 5s, 3, 17s},
  };
  for (const auto& test : kCases) {
    network.lostDiscovers = test.lostDiscovers;
    network.offerDelay = test.offerDelay;
    // The network records across cases, so both lists are emptied before each one.
    network.discovers.clear();
    network.leases.clear();
    const Microseconds start = firmware.clock.Now();
    ASSERT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success) << test.what;
    EXPECT_EQ(network.discovers.size(), test.discovers) << test.what;
    ASSERT_EQ(network.leases.size(), 1u) << test.what;
    // In milliseconds, with 20 ms allowed for the client's polling.
    EXPECT_NEAR((network.leases[0] - start) / 1ms, test.leased / 1ms, 20) << test.what;
  }
}

TEST_F(ConnectionTest, AFailedConnectionSaysWhy) {
  const struct {
    const char* what;
    std::function<void(Network&)> spoil;
    std::string cause;
    int seconds;
  } kCases[] = {
      {"no DHCP server", [](Network& net) { net.dhcp = Network::Dhcp::Silent; }, "no DHCP offer within 28 s", 28},
      {"a DHCP server that refuses", [](Network& net) { net.dhcp = Network::Dhcp::Refuses; },
       "an offer but no lease from the DHCP server", 0},
      {"a DHCP server that offers and then hears no request",
       [](Network& net) { net.dhcp = Network::Dhcp::DeafAfterOffer; }, "an offer but no lease from the DHCP server",
       30},
      {"a silent DNS server", [](Network& net) { net.unansweredLookups = 3; },
       "no answer from the DNS server at " + Ipv4Text(kFallbackDnsServer), 30},
      {"a server that refuses", [](Network& net) { net.refusesConnections = true; },
       "connection refused by 203.0.113.80 port 80", 0},
  };
  for (const auto& test : kCases) {
    // Undoes what the previous case spoiled. Without this a silent DHCP server would hide the
    // later failures, which lie further along in connecting.
    network.dhcp = Network::Dhcp::Leases;
    network.unansweredLookups = 0;
    network.refusesConnections = false;
    network.lookups.clear();
    test.spoil(network);
    const Microseconds start = firmware.clock.Now();
    EXPECT_TRUE(Failed(connection.ConnectUpdateNetwork(ByDhcp{}))) << test.what;
    EXPECT_EQ(ConnectionFailure(), test.cause) << test.what;
    // The connection reports the same cause to its caller as it writes to the log.
    EXPECT_EQ(connection.failure(), test.cause) << test.what;
    // The division drops fractions, so a case that expects 0 may take anything under a second.
    EXPECT_EQ((firmware.clock.Now() - start) / 1s, test.seconds) << test.what;
  }
}

TEST_F(ConnectionTest, TheSecondOfTwoInterfacesIsTriedWhenTheFirstFails) {
  for (const auto dhcp : {Network::Dhcp::Silent, Network::Dhcp::Refuses}) {
    network.dhcp = dhcp;
    EXPECT_TRUE(Failed(connection.ConnectUpdateNetwork(ByDhcp{})));
  }
  // Without a lease no lookup may go out.
  EXPECT_THAT(network.lookups, ElementsAre());

  // From here on there are two interfaces. The first still refuses leases, which fails the DHCP
  // attempt, and now refuses connections as well, which fails the one with a fixed address. Both
  // must therefore end on the second.
  Network second;
  network.refusesConnections = true;
  EXPECT_EQ(connection.ConnectUpdateNetwork(ByDhcp{}), Status::Success);
  EXPECT_EQ(connection.ConnectUpdateNetwork(kFixed), Status::Success);
  EXPECT_EQ(second.connections.size(), 2u);
  EXPECT_EQ(network.Leaks(), 0u);
  // `second` is destroyed at the end of this body, before TearDown runs, so the connection has to
  // let go of it here.
  connection.Disconnect();
}

// An access concentrator that asks for PAP and agrees to everything. `tamper` sees each of its frames first.
class PppoeTest : public ConnectionTest {
 protected:
  static constexpr efi::EthernetAddress kPeer{2, 0, 0, 0, 0, 2};
  static constexpr uint16_t kSession = 0x1234;

  // The payload is hex text until Send turns it into bytes, which lets a case spoil a frame by
  // plain text replacement. Replace changes the first match and does nothing if there is none.
  struct Outgoing {
    PppoeFrame header;
    std::string payload;

    void Replace(std::string_view from, std::string_view to) {
      if (const size_t at = payload.find(from); at != payload.npos) payload.replace(at, from.size(), to);
    }
  };

  PppoeTest() {
    network.onFrame = [this](ByteSpan bytes) { Answer(*ParsePppoeFrame(bytes)); };
  }

  void Send(PppoeCode code, std::string payload) {
    // A PADO carries session 0, because the session gets its number only with the PADS.
    Outgoing out{{Network::kMac, kPeer, code, code == PppoeCode::Pado ? uint16_t{0} : kSession}, std::move(payload)};
    if (tamper) tamper(out);
    const Bytes bytes = Hex(out.payload);
    // The header only refers to the payload, so `bytes` must live until the frame has been built.
    // The conversion also has to follow `tamper`, which edits the text.
    out.header.payload = bytes;
    network.Deliver(BuildPppoeFrame(out.header));
  }

  void Answer(const PppoeFrame& frame) {
    const std::string payload = HexOf(frame.payload);
    (frame.code == PppoeCode::Session ? heardInSession : heard[frame.code]).push_back(payload);
    // Returns the client's own tags, which is how it recognises its offer, and adds a name (0102)
    // and a cookie (0104) that the PADR must repeat.
    if (frame.code == PppoeCode::Padi) Send(PppoeCode::Pado, payload + "01020002AC01 01040002C00C");
    // A new session starts with the link not yet requested by this side.
    if (frame.code == PppoeCode::Padr) linkRequested = false, Send(PppoeCode::Pads, payload);
    if (frame.code != PppoeCode::Session) return;
    // Builds an answer with the request's protocol and identifier but another code: digits 0 to 3
    // are the protocol, 4 and 5 the code, 6 and 7 the identifier. A request that starts C0210133
    // is thus acknowledged with C0210233.
    const auto reply = [&](const char* code, std::string rest) {
      Send(PppoeCode::Session, payload.substr(0, 4) + code + payload.substr(6, 2) + rest);
    };
    if (payload.starts_with("C02101")) reply("02", payload.substr(8));
    // Its own request only once a session: the next would make us negotiate the link anew.
    if (payload.starts_with("C02101") && !std::exchange(linkRequested, true)) reply("01", "0008 0304C023");
    // Accepts the login only if it ends with length 3 and the bytes 70 77 EF; anything else is
    // refused.
    if (payload.starts_with("C02301")) reply(payload.ends_with("037077EF") ? "02" : "03", "0005 00");
    // As long as the client asks for another address, it is refused with the address and DNS
    // server to use. When it repeats the request with these, the request is acknowledged and
    // followed by an empty one from this side, which opens the other direction.
    if (payload.starts_with("802101") && payload.find("0A000005") == payload.npos) {
      reply("03", "0010 03060A000005 81060A000035");
    } else if (payload.starts_with("802101")) {
      reply("02", payload.substr(8)), reply("01", "0004");
    }
  }

  // The default password ends in the single character U+01EF, of which only the low byte EF goes
  // over the wire. `heard` starts empty for each dial, so its counts belong to one attempt;
  // `heardInSession` goes on growing.
  Status Dial(std::u16string_view password = u"pw\x01EF") {
    heard.clear();
    return connection.ConnectUpdateNetwork(ByPppoe{u"bob", password});
  }

  std::function<void(Outgoing&)> tamper;
  bool linkRequested = false;
  std::map<PppoeCode, std::vector<std::string>> heard;
  std::vector<std::string> heardInSession;
};

TEST_F(PppoeTest, PublishesTheSessionKeepsItAliveAndEndsItWithPadt) {
  ASSERT_EQ(Dial(), Status::Success);
  EXPECT_EQ(Hex(heard[PppoeCode::Padi].at(0)), Hex("0101 0004 42494F53 0103 0004 01000000"));
  EXPECT_EQ(Hex(heard[PppoeCode::Padr].at(0)), Hex("0101 0004 42494F53 0103 0004 02000000 0104 0002 C00C"));
  EXPECT_THAT(network.lookups, ElementsAre(Endpoint{{10, 0, 0, 5}, {255, 255, 255, 255}, {10, 0, 0, 53}}));
  const efi::VelmoraPppoeData* record = Locate<efi::VelmoraPppoeData>();
  EXPECT_EQ(ToBytes(BytesOf(*record)), Hex("01 020000000001 020000000002 00 6488 11 00 1234 2100"));
  // Searches the raw bytes of the connection object: even while the session is up, the password
  // must not be readable in it.
  EXPECT_EQ(HexOf(ByteSpanAt(&connection, sizeof(connection))).find("7077EF"), std::string::npos);

  // An echo request with identifier 77. The reply must carry the same identifier, and the clock
  // has to advance for the client to handle the frame.
  Send(PppoeCode::Session, "C021 09770008 00000001");
  firmware.clock.Advance(1min);
  EXPECT_THAT(heardInSession.back(), testing::StartsWith("C0210A77"));

  connection.Disconnect();
  EXPECT_EQ(heard[PppoeCode::Padt].size(), 1u);
  // The record stays installed after the session, so a reader must look at `valid` and not at its
  // mere presence.
  EXPECT_FALSE(record->valid);
}

TEST_F(PppoeTest, FailsSoonAndLeavesNothingOpen) {
  using enum PppoeCode;
  // Changes only frames of the given code and lets the others through, so that each case fails at
  // one chosen step.
  const auto spoil = [](PppoeCode code, const char* from, const char* to) {
    return [=](Outgoing& out) { out.header.code == code ? out.Replace(from, to) : void(); };
  };
  const std::string noOffer = "no access concentrator offers service \"BIOS\"";
  const std::string noSession = "no session for service \"BIOS\" from the access concentrator";
  const struct {
    const char* what;
    std::function<void(Outgoing&)> tamper;
    // How many frames of each kind the client may send. An unusable offer is asked for six times
    // in 3 s, as is a refused session. Once a session exists, a failure must end it with one PADT,
    // except where the peer has already ended it with its own.
    size_t padis, padrs, padts;
    int seconds;
    std::string cause;
  } kCases[] = {
      {"offer of another service", spoil(Pado, "42494F53", "42494F54"), 6, 0, 0, 3, noOffer},
      {"offer to another host", spoil(Pado, "01030004", "01030005FF"), 6, 0, 0, 3, noOffer},
      {"offer without a name", spoil(Pado, "01020002AC01", ""), 6, 0, 0, 3, noOffer},
      {"offer with an error", spoil(Pado, "0104", "0202"), 6, 0, 0, 3, noOffer},
      {"tag beyond the frame", spoil(Pado, "01040002", "01040003"), 6, 0, 0, 3, noOffer},
      {"session refused", spoil(Pads, "0104", "0201"), 1, 6, 0, 3, noSession},
      {"session of another service", spoil(Pads, "000442494F53", "0000"), 1, 1, 1, 0, noSession},
      {"session frames from a stranger", [](Outgoing& out) { out.header.source[0] += out.header.code == Session; }, 1,
       1, 1, 20, "no link agreed with the access concentrator"},
      {"no verdict on the login", spoil(Session, "C02302", "C02309"), 1, 1, 1, 25,
       "no answer from the access concentrator within 25 s of the login"},
      {"PADT during the login",
       [](Outgoing& out) {
         out = out.payload.starts_with("C023") ? Outgoing{{Network::kMac, kPeer, Padt, kSession}, ""} : out;
       },
       1, 1, 0, 0, "PPPoE session ended by the concentrator"},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.what);
    tamper = test.tamper;
    const Microseconds start = firmware.clock.Now();
    EXPECT_TRUE(Failed(Dial()));
    EXPECT_EQ(ConnectionFailure(), test.cause);
    // The added 100 ms keep a time just short of a whole second from being cut to the one below:
    // 2.95 s counts as 3.
    EXPECT_EQ((firmware.clock.Now() - start + 100ms) / 1s, test.seconds);
    EXPECT_THAT((std::array{heard[Padi].size(), heard[Padr].size(), heard[Padt].size()}),
                ElementsAre(test.padis, test.padrs, test.padts));
    EXPECT_EQ(network.Leaks(), 0u);
  }
  // The wrong password needs an honest peer, or the last case's PADT would end the session before
  // the verdict.
  tamper = nullptr;
  EXPECT_EQ(Dial(u"wrong"), Status::InvalidParameter);
  EXPECT_EQ(ConnectionFailure(), "authentication refused");
  EXPECT_EQ(heard[Padt].size(), 1u);
  EXPECT_FALSE(firmware.Logged("wrong"));
}

// RFC 1661 lets the peer negotiate the link anew while it is open; then it asks for the login again.
TEST_F(PppoeTest, APeerThatNegotiatesTheLinkAnewIsGivenThePasswordAgain) {
  ASSERT_EQ(Dial(), Status::Success);
  const auto* record = Locate<efi::VelmoraPppoeData>();
  // Done twice, because a password that was dropped after the first new login would fail only at
  // the second.
  for (const uint8_t identifier : {0x33, 0x34}) {
    heardInSession.clear();
    // Sent by hand as the peer's own request. `linkRequested` is still set, so Answer adds no
    // second one, which would start the negotiation over again.
    Send(PppoeCode::Session, "C021 01" + HexOf(BytesOf(identifier)) + "0008 0304C023");
    firmware.clock.Advance(3s);
    EXPECT_THAT(heardInSession, testing::Contains(testing::StartsWith("C02102" + HexOf(BytesOf(identifier)))));
    // The login must carry both name and password again, and the request for an address must
    // follow it, as in a first connection.
    EXPECT_THAT(heardInSession, testing::Contains(testing::AllOf(testing::StartsWith("C02301"),
                                                                 testing::EndsWith("03626F62037077EF"))));
    EXPECT_THAT(heardInSession, testing::Contains(testing::StartsWith("802101")));
    EXPECT_TRUE(record->valid);
  }
  EXPECT_TRUE(connection.Download(kOffered));
  connection.Disconnect();
  // Checked again after the end of the session, since the client had to be able to produce the
  // password until then.
  EXPECT_EQ(HexOf(ByteSpanAt(&connection, sizeof(connection))).find("7077EF"), std::string::npos);
}

TEST_F(PppoeTest, PadtEndsADownloadAtOnceAndTheNextConnectionWorks) {
  ASSERT_EQ(Dial(), Status::Success);
  // Cuts the response short, so the download is still waiting for data when the PADT comes after 1
  // s. Ending before 2 s shows that it did not wait for the silence to run out.
  network.responses[Network::kImagePath].resize(5000);
  firmware.clock.After(1s, [this] { Send(PppoeCode::Padt, ""); });
  EXPECT_FALSE(connection.Download(kOffered));
  EXPECT_THAT(firmware.log, testing::Contains("download of NEW.ZIP: PPPoE session ended by the concentrator"));
  EXPECT_LT(firmware.clock.Now(), 2s);
  EXPECT_FALSE(Locate<efi::VelmoraPppoeData>()->valid);
  // The ended session must not stand in the way of a new one, even without a Disconnect in
  // between.
  EXPECT_EQ(Dial(), Status::Success);
}

}  // namespace
}  // namespace netupdate
