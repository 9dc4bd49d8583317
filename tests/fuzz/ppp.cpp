// A PPP peer's packets, through link control, authentication and IP control, as the payloads of session frames.
#include "netupdate/pppoe/ppp_link.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/shared_firmware.h"

namespace {

constexpr uint32_t kMagicNumber = 0x11223344;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  netupdate::PppLink link(
      {.name = "bob", .password = "seals"}, [] { return kMagicNumber; },
      [](ByteSpan payload) {
        // What we send must be a packet that we would accept ourselves.
        if (payload.size() < sizeof(efi::PppProtocol) ||
            !netupdate::ParsePppPacket(payload.subspan(sizeof(efi::PppProtocol)))) {
          __builtin_trap();
        }
      });
  link.Open();
  fuzz::PlayConversation(
      {data, size}, [&](ByteSpan payload) { link.Receive(payload); }, [&] { link.Tick(); });
  (void)link.state();
  (void)link.addresses();
  return 0;
}
