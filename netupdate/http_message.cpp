#include "netupdate/http_message.h"

#include <algorithm>

#include "netupdate/plain_text.h"
#include "uefi/text.h"

namespace netupdate {
namespace {

constexpr size_t kLongestRequest = 1023;
constexpr size_t kStatusCodeDigits = 3;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
// A chunk's size line with its extensions, or a trailer field.
constexpr size_t kLongestChunkLine = 4096;
constexpr unsigned kBitsPerHexDigit = 4;
constexpr unsigned kLongestHexSize = sizeof(uint64_t) * 2;

bool IsOneWord(std::string_view text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](uint8_t character) { return character <= ' '; });
}

Result<uint64_t> WholeDecimal(std::string_view text) {
  const auto value = TakeDecimal(text);
  if (!value || !text.empty()) return Status::ProtocolError;
  return *value;
}

Result<uint16_t> GetResponseCode(std::string_view statusLine) {
  if (!TakeUntil(statusLine, " ").starts_with("HTTP/")) return Status::ProtocolError;
  const std::string_view code = TakeUntil(statusLine, " ");
  if (code.size() != kStatusCodeDigits) return Status::ProtocolError;
  return static_cast<uint16_t>(TRY(WholeDecimal(code)));
}

Status ReadField(std::string_view line, ResponseHead& head) {
  const std::string_view name = TakeUntil(line, ":");
  const std::string_view value = Trimmed(line);
  if (EqualsIgnoringCase(name, "Content-Length")) {
    const uint64_t length = TRY(WholeDecimal(value));
    if (head.contentLength.value_or(length) != length) return Status::ProtocolError;
    head.contentLength = length;
  } else if (EqualsIgnoringCase(name, "Transfer-Encoding") && EqualsIgnoringCase(value, "chunked")) {
    head.chunked = true;
  } else if (EqualsIgnoringCase(name, "Content-Encoding") || EqualsIgnoringCase(name, "Transfer-Encoding")) {
    head.compressed |= !EqualsIgnoringCase(value, "identity");
  }
  return Status::Success;
}

std::optional<unsigned> HexDigit(char digit) {
  constexpr unsigned kFirstLetterValue = 10;
  if (digit >= '0' && digit <= '9') return static_cast<unsigned>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<unsigned>(digit - 'a') + kFirstLetterValue;
  if (digit >= 'A' && digit <= 'F') return static_cast<unsigned>(digit - 'A') + kFirstLetterValue;
  return std::nullopt;
}

Result<uint64_t> WholeHex(std::string_view text) {
  if (text.empty() || text.size() > kLongestHexSize) return Status::ProtocolError;
  uint64_t value = 0;
  for (const char digit : text) {
    const auto digitValue = HexDigit(digit);
    if (!digitValue) return Status::ProtocolError;
    value = value << kBitsPerHexDigit | *digitValue;
  }
  return value;
}

}  // namespace

Result<std::string> BuildGetRequest(std::string_view host, std::string_view path) {
  if (!IsOneWord(host) || !IsOneWord(path)) return Status::InvalidParameter;
  std::string request = "GET " + std::string(path) + " HTTP/1.1\r\n";
  request += "Accept: */*\r\n";
  request += "Accept-Encoding: gzip, deflate\r\n";
  request += "Host: " + std::string(host) + "\r\n";
  request += "Connection: Keep-Alive\r\n\r\n";
  if (request.size() > kLongestRequest) return Status::InvalidParameter;
  return request;
}

Result<ResponseHead> ParseResponseHead(ByteSpan received) {
  const size_t end = AsText(received).find(kHeadEnd);
  if (end == std::string_view::npos) return Status::NotReady;
  std::string_view lines = AsText(received.first(end));
  ResponseHead head;
  head.size = end + kHeadEnd.size();
  head.statusCode = TRY(GetResponseCode(TakeUntil(lines, kLineEnd)));
  while (!lines.empty()) TRY(ReadField(TakeUntil(lines, kLineEnd), head));
  return head;
}

Status ChunkedBody::Feed(ByteSpan piece, const std::function<Status(ByteSpan)>& take) {
  while (!piece.empty() && !ended()) {
    if (expect_ == Expect::Data) {
      const size_t count = static_cast<size_t>(std::min<uint64_t>(dataLeft_, piece.size()));
      TRY(take(piece.first(count)));
      piece = piece.subspan(count);
      dataLeft_ -= count;
      if (dataLeft_ == 0) expect_ = Expect::DataEnd;
      continue;
    }
    const char next = static_cast<char>(piece.front());
    piece = piece.subspan(1);
    ++framing_;
    if (next != kLineFeed) {
      if (line_.size() == kLongestChunkLine) return Status::ProtocolError;
      line_ += next;
    } else {
      TRY(EndLine());
    }
  }
  return Status::Success;
}

Status ChunkedBody::EndLine() {
  std::string_view line = line_;
  if (line.ends_with(kCarriageReturn)) line.remove_suffix(1);
  switch (expect_) {
    case Expect::Size:
      dataLeft_ = TRY(WholeHex(Trimmed(TakeUntil(line, ";"))));
      expect_ = dataLeft_ == 0 ? Expect::Trailer : Expect::Data;
      break;
    case Expect::DataEnd:
      if (!line.empty()) return Status::ProtocolError;
      expect_ = Expect::Size;
      break;
    case Expect::Trailer:
      if (line.empty()) expect_ = Expect::Nothing;
      if (!line.empty() && ++trailerFields_ > kMostTrailerFields) return Status::BadBufferSize;
      break;
    case Expect::Data:
    case Expect::Nothing:
      break;
  }
  line_.clear();
  return Status::Success;
}

}  // namespace netupdate
