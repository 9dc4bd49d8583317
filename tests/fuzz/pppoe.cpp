// The frames of PPPoE's discovery stage, played to our side of it as an access concentrator would send them.
#include "netupdate/pppoe/discovery.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/shared_firmware.h"

namespace {

constexpr efi::EthernetAddress kOwnAddress{0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr std::string_view kServiceName = "velmora";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  netupdate::PppoeDiscovery discovery(
      kOwnAddress, kServiceName, [](const netupdate::PppoeFrame& frame) { (void)netupdate::BuildPppoeFrame(frame); });
  discovery.Start();
  fuzz::PlayConversation(
      {data, size},
      [&](ByteSpan bytes) {
        const Result<netupdate::PppoeFrame> frame = netupdate::ParsePppoeFrame(bytes);
        if (!frame) return;
        (void)netupdate::ParseTags(frame->payload);
        if (discovery.IsOfSession(*frame)) (void)discovery.SessionFrame(frame->payload);
        discovery.Receive(*frame);
      },
      [&] { discovery.Tick(); });
  discovery.Terminate();
  return 0;
}
