// A name server's reply to the query for the update server's address.
#include "netupdate/dns_message.h"
#include "tests/fuzz/shared_firmware.h"

namespace {

constexpr uint16_t kTransaction = 0x1234;
constexpr std::string_view kHost = "update.velmora.example";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const Bytes query = *netupdate::BuildDnsQuery(kTransaction, kHost);
  (void)netupdate::ParseDnsReply({data, size}, query);
  return 0;
}
