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
  } else if (EqualsIgnoringCase(name, "Content-Encoding") || EqualsIgnoringCase(name, "Transfer-Encoding")) {
    head.encoded |= !EqualsIgnoringCase(value, "identity");
  }
  return Status::Success;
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

}  // namespace netupdate
