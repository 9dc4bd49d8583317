// The head of the update server's response, in whatever pieces it has arrived so far, and a body in chunks behind it.
#include "netupdate/http_message.h"
#include "tests/fuzz/shared_firmware.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::UseSharedFirmware();
  const ByteSpan received(data, size);
  const Result<netupdate::ResponseHead> head = netupdate::ParseResponseHead(received);
  // The body starts behind the head, inside what was received.
  if (head && head->size > received.size()) __builtin_trap();
  if (!head || !head->chunked) return 0;

  // Chunks hold no more data than the bytes that carried them, however these were split.
  const ByteSpan body = received.subspan(head->size);
  netupdate::ChunkedBody chunks;
  size_t taken = 0;
  const auto take = [&](ByteSpan piece) {
    taken += piece.size();
    return Status::Success;
  };
  const size_t firstPiece = body.empty() ? 0 : body.front() % (body.size() + 1);
  if (Succeeded(chunks.Feed(body.first(firstPiece), take))) chunks.Feed(body.subspan(firstPiece), take);
  if (taken > body.size()) __builtin_trap();
  return 0;
}
