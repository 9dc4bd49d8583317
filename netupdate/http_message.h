// The one HTTP request that we send, the head of its response, and the chunks that a body may come in.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "uefi/bytes.h"

namespace netupdate {

inline constexpr uint16_t kHttpPort = 80;
inline constexpr uint16_t kHttpOk = 200;

// InvalidParameter for a request that is too long, or whose host or path would break its lines.
Result<std::string> BuildGetRequest(std::string_view host, std::string_view path);

struct ResponseHead {
  // An interim answer (1xx), which a client passes over: the real one follows it.
  bool IsInterim() const { return statusCode >= kFirstInterimStatus && statusCode < kFirstFinalStatus; }

  static constexpr uint16_t kFirstInterimStatus = 100;
  static constexpr uint16_t kFirstFinalStatus = 200;

  size_t size = 0;  // Up to the body.
  uint16_t statusCode = 0;
  std::optional<uint64_t> contentLength;
  bool chunked = false;     // Then any Content-Length is ignored.
  bool compressed = false;  // Or in a transfer coding other than chunks: nothing that we can read.
};

// Takes what has been received so far. NotReady while the head has not ended.
Result<ResponseHead> ParseResponseHead(ByteSpan received);

// Undoes "Transfer-Encoding: chunked" on the pieces of a body as they arrive, in any sizes.
class ChunkedBody {
 public:
  // At most this many fields may follow the last chunk.
  static constexpr size_t kMostTrailerFields = 32;

  // Hands each piece of data to `take`, whose failure ends the body. ProtocolError for what is no chunk,
  // BadBufferSize for a trailer of too many fields. Whatever follows the last chunk and its trailer is left alone.
  Status Feed(ByteSpan piece, const std::function<Status(ByteSpan)>& take);
  bool ended() const { return expect_ == Expect::Nothing; }
  // The bytes around the data so far: size lines with their extensions, line ends and the trailer.
  uint64_t framing() const { return framing_; }

 private:
  enum class Expect { Size, Data, DataEnd, Trailer, Nothing };

  Status EndLine();

  Expect expect_ = Expect::Size;
  std::string line_;
  uint64_t dataLeft_ = 0;
  uint64_t framing_ = 0;
  size_t trailerFields_ = 0;
};

}  // namespace netupdate
