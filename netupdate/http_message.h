// The one HTTP request that we send, and the head of its response.
#pragma once

#include <optional>
#include <string>

#include "uefi/bytes.h"

namespace netupdate {

inline constexpr uint16_t kHttpPort = 80;
inline constexpr uint16_t kHttpOk = 200;

// InvalidParameter for a request that is too long, or whose host or path would break its lines.
Result<std::string> BuildGetRequest(std::string_view host, std::string_view path);

struct ResponseHead {
  size_t size = 0;  // Up to the body.
  uint16_t statusCode = 0;
  std::optional<uint64_t> contentLength;
  bool encoded = false;  // Compressed, or sent in chunks.
};

// Takes what has been received so far. NotReady while the head has not ended.
Result<ResponseHead> ParseResponseHead(ByteSpan received);

}  // namespace netupdate
