#include "netupdate/pppoe/ppp_link.h"

#include "netupdate/plain_text.h"
#include "tests/firmware/fixture.h"
#include "tests/netupdate/wire_bytes.h"

namespace netupdate {
namespace {

using State = PppLink::State;

// What the peer sends, or a number of ticks, and all that we must send then. Blanks set off the protocol; the code,
// identifier and length; and each option.
struct Step {
  std::variant<const char*, int> event;
  std::vector<const char*> answers = {};
};
using Script = std::vector<Step>;

Script operator+(Script first, const Script& second) {
  for (const Step& step : second) first.push_back(step);
  return first;
}

const Step kOurRequestAcknowledged{"C021 0201000E 010405D4 050611223344"};
const Script kLinkWithoutLogin = {
    kOurRequestAcknowledged,
    {"C021 01070004", {"C021 02070004", "8021 01020016 030600000000 810600000000 830600000000"}}};
const Script kLinkWithPap = {
    kOurRequestAcknowledged,
    {"C021 01070008 0304C023", {"C021 02070008 0304C023", "C023 0102000E 03626F62 057365616C73"}}};
const Script kLinkWithChap = {kOurRequestAcknowledged, {"C021 01070009 0305C22305", {"C021 02070009 0305C22305"}}};
const Step kPeerAddress{"8021 0101000A 03060A000001", {"8021 0201000A 03060A000001"}};
const Script kUp = kLinkWithoutLogin + Script{kPeerAddress, {"8021 02020004"}};

class PppLinkTest : public testing::Test {
 protected:
  State Play(const Script& script) {
    const auto random = []() -> uint32_t { return 0x11223344; };
    link.emplace(PppLink::Settings{"bob", "seals"}, random,
                 [this](ByteSpan payload) { sent.push_back(HexOf(payload)); });
    link->Open();
    Expect({"C021 0101000E 010405D4 050611223344"});
    for (const Step& step : script) {
      if (auto* packet = std::get_if<const char*>(&step.event)) link->Receive(Hex(*packet));
      if (auto* ticks = std::get_if<int>(&step.event)) Tick(*ticks);
      SCOPED_TRACE(testing::Message() << "step " << &step - script.data());
      Expect(step.answers);
    }
    return link->state();
  }

  void Tick(int count) {
    while (count-- > 0) link->Tick();
  }

  void Expect(const std::vector<const char*>& answers) {
    std::vector<std::string> expected;
    for (const char* answer : answers) expected.push_back(HexOf(Hex(answer)));
    EXPECT_EQ(std::exchange(sent, {}), expected);
  }

  std::vector<std::string> sent;
  std::optional<PppLink> link;
};

TEST_F(PppLinkTest, AnswersThePeer) {
  const char* const kChapResponse = "C223 02090018 10 C897C3869CFE9204D5409AF86562A2E7 626F62";
  const char* const kAddressRequest = "8021 01020016 030600000000 810600000000 830600000000";
  const struct {
    const char* what;
    Script script;
    State state = State::Negotiating;
  } kCases[] = {
      {"unknown option", {{"C021 0107000C 010405D4 0404C025", {"C021 04070008 0404C025"}}}},
      {"Nak before Reject", {{"C021 0107000C 0404C025 0304C227", {"C021 03070008 0304C023"}}}},
      {"CHAP without MD5", {{"C021 01070009 0305C22381", {"C021 03070009 0305C22305"}}}},
      {"our own magic number", {{"C021 0107000A 050611223344", {"C021 0307000A 050611223345"}}}},
      {"rejected option", {{"C021 04010008 010405D4", {"C021 0102000A 050611223345"}}}},
      {"late answer", {{4, {"C021 0102000E 010405D4 050611223345"}}, {"C021 03010008 010405DC"}}},
      {"bad lengths",
       {{"C021 01070003"},
        {"C021 01070009 0304C023"},
        {"C021 01070006 0300"},
        {"C021 01070008 0305C223"},
        {"C021 01070008 0304C223"},
        {"C021 01070007 0503AA"},
        {"C021 09070006 0102"},
        {"C0"}}},
      {"challenge before the link is open", {{"C223 01090006 01AA"}}},
      {"PAP",
       kLinkWithPap + Script{{"C023 01050006 0000"},
                             {4, {"C023 0103000E 03626F62 057365616C73"}},
                             {"C023 02030005 00", {"8021 01040016 030600000000 810600000000 830600000000"}},
                             kPeerAddress,
                             {"8021 02040004"}},
       State::Up},
      {"PAP refused", kLinkWithPap + Script{{"C023 03020005 00"}, {"8021 01010004"}, {8}}, State::LoginRefused},
      {"CHAP, also again later",
       kLinkWithChap + Script{{"C223 01090007 03AABB"},
                              {"C223 01090008 02AABB 78", {kChapResponse}},
                              {"C223 03090004", {kAddressRequest}},
                              kPeerAddress,
                              {"8021 02020004"},
                              {"C223 01090008 02AABB 78", {kChapResponse}}},
       State::Up},
      {"CHAP refused", kLinkWithChap + Script{{"C223 04090004"}}, State::LoginRefused},
      {"no DNS servers",
       kLinkWithoutLogin + Script{{"8021 04020010 810600000000 830600000000", {"8021 0103000A 030600000000"}}}},
      {"asked for a DNS server",
       kLinkWithoutLogin + Script{{"8021 0101000A 810600000000", {"8021 0401000A 810600000000"}}}},
      {"no address", kLinkWithoutLogin + Script{{"8021 0402000A 030600000000"}}, State::IpcpFailed},
      {"keep-alive, traffic and the unknown",
       kUp + Script{{"C021 09050009 55667788 AA", {"C021 0A050009 11223344 AA"}},
                    {"0021 45000014"},
                    {"21 45000014"},
                    {"8057 01060004", {"C021 0806000A 8057 01060004"}},
                    {"C021 63070004 0000", {"C021 07070008 63070004"}},
                    {100}},
       State::Up},
      {"link negotiated anew",
       kUp + Script{{"C021 01080004", {"C021 0103000E 010405D4 050611223345", "C021 02080004"}}}},
      {"terminated", kUp + Script{{"C021 05080004", {"C021 06080004"}}}, State::LcpFailed},
  };
  for (const auto& [what, script, state] : kCases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Play(script), state);
  }
}

TEST_F(PppLinkTest, AdoptsTheAddressesThatThePeerOffers) {
  const Script script = {
      {"8021 03020010 03060A000005 81060A000001", {"8021 01030016 03060A000005 81060A000001 830600000000"}},
      {"8021 02030004"},
      kPeerAddress};
  EXPECT_EQ(Play(kLinkWithoutLogin + script), State::Up);
  EXPECT_EQ(Ipv4Text(link->addresses().own), "10.0.0.5");
  EXPECT_EQ(Ipv4Text(link->addresses().primaryDns), "10.0.0.1");
}

TEST_F(PppLinkTest, GivesUpOnAPeerThatNeverAgrees) {
  Play({});
  for (uint8_t identifier = 1; identifier < 50; ++identifier) link->Receive(Bytes{0xC0, 0x21, 3, identifier, 0, 4});
  EXPECT_EQ(link->state(), State::LcpFailed);
  EXPECT_EQ(sent.size(), 9u);
}

}  // namespace
}  // namespace netupdate
