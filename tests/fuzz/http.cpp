// The head of the update server's response, in whatever pieces it has arrived so far.
#include "netupdate/http_message.h"
#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan received(data, size);
  const Result<netupdate::ResponseHead> head = netupdate::ParseResponseHead(received);
  // The body starts behind the head, inside what was received.
  if (head && head->size > received.size()) __builtin_trap();
  return 0;
}
