#include "netupdate/dns_message.h"
#include "netupdate/http_message.h"
#include "netupdate/plain_text.h"
#include "netupdate/update_index.h"
#include "netupdate/zip.h"
#include "tests/firmware/fixture.h"
#include "tests/netupdate/wire_bytes.h"
#include "uefi/text.h"

namespace netupdate {
namespace {

using namespace std::string_literals;

TEST(Ipv4Text, TakesOnlyFourNumbersBelow256) {
  const std::pair<const char*, const char*> kCases[] = {
      {"255.255.255.255", "255.255.255.255"},
      {" 10.0.0.1\r\n", "10.0.0.1"},
      {"10.0.0.1 and more", "10.0.0.1"},
      {"192.168.1.256", "none"},
      {"1.2.3", "none"},
      {"1.2.3.4.", "none"},
      {"1.2.3.4.5", "none"},
      {"1..3.4", "none"},
      {"1.2.3.4x", "none"},
      {"18446744073709551617.2.3.4", "none"},
  };
  for (const auto& [text, expected] : kCases) {
    const auto address = ParseIpv4Text(text);
    EXPECT_EQ(address ? Ipv4Text(*address) : "none", expected) << text;
  }
}

TEST(Dns, QueryHasTheLabelsOfAValidName) {
  EXPECT_EQ(*BuildDnsQuery(0x1234, "ab.c"), Hex("1234 0100 0001 0000 0000 0000 02 6162 01 63 00 0001 0001"));
  const std::string label(31, 'a'), longest = label + '.' + label + '.' + label + '.' + std::string(14, 'a');
  EXPECT_EQ(BuildDnsQuery(0, longest)->size(), 128u);
  for (const std::string& name : {longest + 'a', label + 'a', "a..b"s, ""s})
    EXPECT_FALSE(BuildDnsQuery(0, name)) << name;
}

TEST(Dns, ReplyMustAnswerTheQueryWithAnAddress) {
  const Bytes query = *BuildDnsQuery(0x1234, "a");
  const std::string question = "0000 0000 016100 0001 0001", address = "C00C 0001 0001 00000000 0004 0A000001";
  const std::string alias = "C00C 0005 0001 00000000 0003 016200";
  const struct {
    const char* what;
    std::string reply;
    bool found;
  } kCases[] = {
      {"plain", "1234 8180 0001 0001" + question + address, true},
      {"behind an alias", "1234 8180 0001 0002" + question + alias + address, true},
      {"uncompressed name", "1234 8180 0001 0001" + question + "016100" + address.substr(4), true},
      {"no answers", "1234 8180 0001 0000" + question + address, false},
      {"another transaction", "1235 8180 0001 0001" + question + address, false},
      {"not a response", "1234 0180 0001 0001" + question + address, false},
      {"no recursion", "1234 8100 0001 0001" + question + address, false},
      {"another name", "1234 8180 0001 0001 0000 0000 016200 0001 0001" + address, false},
      {"another class", "1234 8180 0001 0001" + question + "C00C 0001 0003 00000000 0004 0A000001", false},
      {"five bytes", "1234 8180 0001 0001" + question + "C00C 0001 0001 00000000 0005 0A00000100", false},
      {"cut short", "1234 8180 0001 0001" + question + address.substr(0, address.size() - 2), false},
      {"fewer answers than counted", "1234 8180 0001 00FF" + question + alias, false},
  };
  for (const auto& [what, reply, found] : kCases) {
    EXPECT_EQ(Ipv4Text(ParseDnsReply(Hex(reply), query).ValueOr({})), found ? "10.0.0.1" : "0.0.0.0") << what;
  }
}

TEST(Http, RequestCannotBeBrokenByItsPath) {
  EXPECT_EQ(*BuildGetRequest("host", "/a"),
            "GET /a HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\nHost: host\r\n"
            "Connection: Keep-Alive\r\n\r\n");
  EXPECT_FALSE(BuildGetRequest("host", "/a\rHost:other"));
  EXPECT_FALSE(BuildGetRequest("host", std::string(1000, 'a')));
}

TEST(Http, ChunksGiveTheirDataInWhateverPiecesTheyArrive) {
  const std::string kUnfinished = "unfinished", kRefused = "refused";
  const struct {
    const char* what;
    std::string body;
    std::string data;
  } kCases[] = {
      {"one chunk", "5\r\nhello\r\n0\r\n\r\n", "hello"},
      {"several, in hex of either case", "a\r\n0123456789\r\n1A\r\n" + std::string(26, 'x') + "\r\n0\r\n\r\n",
       "0123456789" + std::string(26, 'x')},
      {"extensions and blanks", "5 ;name=value\r\nhello\r\n000\r\n\r\n", "hello"},
      {"a trailer", "5\r\nhello\r\n0\r\nX-Checksum: 1\r\n\r\n", "hello"},
      {"bare line feeds", "5\nhello\n0\n\n", "hello"},
      {"what follows the end", "5\r\nhello\r\n0\r\n\r\nHTTP/1.1", "hello"},
      {"no last chunk", "5\r\nhello\r\n", kUnfinished},
      {"no end of the trailer", "5\r\nhello\r\n0\r\n", kUnfinished},
      {"data cut short", "5\r\nhel", kUnfinished},
      {"no size", "\r\nhello\r\n0\r\n\r\n", kRefused},
      {"size that is no number", "x5\r\nhello\r\n0\r\n\r\n", kRefused},
      {"size beyond 64 bits", "10000000000000000\r\n", kRefused},
      {"more data than the size", "4\r\nhello\r\n0\r\n\r\n", kRefused},
      {"endless size line", "5;" + std::string(5000, 'x'), kRefused},
  };
  for (const auto& [what, body, expected] : kCases) {
    for (const size_t pieceSize : {body.size(), size_t{1}, size_t{3}}) {
      ChunkedBody chunks;
      std::string data;
      Status status = Status::Success;
      for (size_t at = 0; at < body.size() && Succeeded(status); at += pieceSize) {
        status = chunks.Feed(ElementBytes(std::string_view(body).substr(at, pieceSize)), [&](ByteSpan piece) {
          data += AsText(piece);
          return Status::Success;
        });
      }
      const std::string outcome = Failed(status) ? kRefused : chunks.ended() ? data : kUnfinished;
      EXPECT_EQ(outcome, expected) << what << ", pieces of " << pieceSize;
    }
  }
}

TEST(Http, HeadSaysHowTheBodyComes) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const struct {
    const char* what;
    std::string fields;
    std::optional<uint64_t> contentLength;
    bool chunked;
    bool compressed;
  } kCases[] = {
      {"with its length", "Content-Length: 7\r\n", 7, false, false},
      {"in chunks", "Transfer-Encoding: Chunked\r\n", std::nullopt, true, false},
      {"in chunks beside a length", "Content-Length: 7\r\ntransfer-encoding: chunked\r\n", 7, true, false},
      {"up to the end of the connection", "Connection: close\r\n", std::nullopt, false, false},
      {"plainly", "Content-Encoding: identity\r\nTransfer-Encoding: identity\r\n", std::nullopt, false, false},
      {"compressed", "Content-Encoding: gzip\r\n", std::nullopt, false, true},
      {"compressed in chunks", "Transfer-Encoding: gzip, chunked\r\n", std::nullopt, false, true},
  };
  for (const auto& [what, fields, contentLength, chunked, compressed] : kCases) {
    const auto head = ParseResponseHead(ElementBytes(ok + fields + "\r\n"));
    ASSERT_TRUE(head) << what;
    EXPECT_EQ(head->contentLength, contentLength) << what;
    EXPECT_EQ(head->chunked, chunked) << what;
    EXPECT_EQ(head->compressed, compressed) << what;
  }
}

TEST(UpdateIndex, NewestEntryComesWithItsOwnPathAndDate) {
  const std::string text =
      "notes\r\n<version>\t0401\r\n<release-date> 01/01/2017\r\n<path> \\old.zip\r\n"
      "<version> 9000\n<release-date> 1/1/2020\n"
      "<version> 9001\n<release-date> 1/1/2020\n<path> no separator\n"
      "<version> 0604 beta\n<release-date> 05/03/2018\n<path> server\\A/1\\B\\C.ZIP\n"
      "<version> 0502\r\n<release-date> 7\r\n<path> /x/last.zip";
  const UpdateIndex index = AnalyzeIdx(ElementBytes(text));
  ASSERT_EQ(index.entries.size(), 3u);
  EXPECT_THAT(index.entries[0], testing::FieldsAre(401, 17, 1, 1, "", "old.zip"));
  EXPECT_THAT(*index.Newest(), testing::FieldsAre(604, 18, 3, 5, "\\A/1\\B", "C.ZIP"));
  EXPECT_THAT(index.entries[2], testing::FieldsAre(502, 0, 0, 7, "/x", "last.zip"));
}

TEST(UpdateIndex, EndsAfterTwentyEntries) {
  std::string text;
  EXPECT_EQ(AnalyzeIdx(ElementBytes(text)).Newest(), nullptr);
  for (int i = 1; i <= 21; ++i) text += "<version>" + std::to_string(i) + "\n<release-date>1/1/2020\n<path>/a\n";
  EXPECT_EQ(AnalyzeIdx(ElementBytes(text)).Newest()->version, 20u);
}

const Bytes kContents = Hex("00 11 22 33 44 55 66 77");

// The unzipped file is pool memory, for the caller of the download to free.
class Zip : public FirmwareTest {};

TEST_F(Zip, MemberIsNamedByItsLeafThatFitsTheFileNameTable) {
  const std::pair<std::string, std::u16string> kCases[] = {
      {"FOURTEEN-1.CAP", u"FOURTEEN-1.CAP"},
      {"FIFTEEN-123.CAP", u"refused"},
      {"A-NAME-OF-MORE-THAN-FIFTEEN.CAP", u"refused"},
      {"..\\EFI/BOOT\\BOOTX64.EFI", u"BOOTX64.EFI"},
      {"folder/", u"refused"},
      {"a/..", u"refused"},
      {"a\0b"s, u"refused"},
      {std::string(128, 'a'), u"refused"},
  };
  for (const auto& [name, expected] : kCases) {
    for (const bool stored : {false, true}) {
      const auto member = UnzipFirstMember(Zipped(name, kContents, stored), 8);
      EXPECT_EQ(member ? member->name : u"refused", expected) << name;
      EXPECT_TRUE(!member || SameBytes(member->contents, kContents));
    }
  }
}

TEST_F(Zip, FoldersBeforeTheFirstFileArePassedOver) {
  const Bytes folder = Zipped("updates/", {}, true), inner = Zipped("updates/old/", {}, true);
  const Bytes image = Zipped("updates/old/NEW.CAP", kContents), readme = Zipped("README.TXT", Bytes{1});
  const struct {
    const char* what;
    Bytes archive;
    std::u16string name;
  } kCases[] = {
      {"two folders, then the image", Concatenated({folder, inner, image}), u"NEW.CAP"},
      {"a file before the image", Concatenated({folder, readme, image}), u"README.TXT"},
      {"only folders", Concatenated({folder, inner}), u"refused"},
      {"a folder, then the central directory", Concatenated({folder, Hex("504B0102 0000")}), u"refused"},
  };
  for (const auto& [what, archive, expected] : kCases) {
    const auto member = UnzipFirstMember(archive, 8);
    EXPECT_EQ(member ? member->name : u"refused", expected) << what;
  }
}

TEST(ZipMemberName, OnlyAFirmwareImageIsCopiedToTheUsersDrives) {
  for (const std::u16string_view name : {u"NEW.CAP", u"new.cap", u"X.Cap"}) EXPECT_TRUE(IsFirmwareImageName(name));
  for (const std::u16string_view name : {u"startup.nsh", u"BOOTX64.EFI", u"Profile.CMO", u".CAP", u"NEW.CAP.EFI"})
    EXPECT_FALSE(IsFirmwareImageName(name)) << ToUtf8(name);
}

TEST_F(Zip, DamageIsAFailure) {
  constexpr size_t kCrc = 14, kCompressedSize = 18, kSize = 22, kNameLength = 26, kExtraLength = 28, kData = 35;
  const struct {
    const char* what;
    size_t offset;
    uint8_t value;
    Status status;
  } kCases[] = {
      {"checksum", kCrc, 0, Status::CrcError},
      {"contents", kData + 6, 0xFF, Status::CrcError},
      {"block type", kData, 7, Status::CrcError},
      {"stream without its end", kData, 0, Status::CrcError},
      {"data beyond the archive", kCompressedSize + 3, 0xFF, Status::InvalidParameter},
      {"name beyond the archive", kNameLength + 1, 1, Status::InvalidParameter},
      {"extra field beyond the archive", kExtraLength + 1, 1, Status::InvalidParameter},
      {"more data than announced", kSize, 7, Status::CrcError},
      {"less data than announced", kSize, 9, Status::CrcError},
      {"sizes behind the data", kSize, 0, Status::InvalidParameter},
      {"above the limit", kSize + 3, 0x7F, Status::BadBufferSize},
  };
  for (const auto& [what, offset, value, status] : kCases) {
    Bytes archive = Zipped("a", kContents);
    archive[offset] = value;
    EXPECT_EQ(UnzipFirstMember(archive, 1000).status(), status) << what;
  }
}

}  // namespace
}  // namespace netupdate
