#include "netupdate/http_client.h"

#include "uefi/log.h"
#include "uefi/scope.h"

namespace netupdate {
namespace {

constexpr size_t kHeadPieceSize = 4096;
constexpr size_t kLongestHead = 16 << 10;

}  // namespace

Status HttpClient::Connect(Station station, const efi::Ipv4Address& server) {
  station_ = std::move(station);
  server_ = server;
  used_ = false;
  return socket_.Connect(station_, server_, kHttpPort);
}

Result<PoolBuffer> HttpClient::Get(std::string_view host, std::string_view path, uint64_t sizeLimit) {
  const std::string request = TRY(BuildGetRequest(host, path));
  // What is left of a failed response must not be taken for the next one.
  ScopeExit abort([this] { socket_.Abort(); });

  auto head = Ask(request);
  // A server closes an idle connection sooner than a user reads a question.
  if (!head && used_ && start_.empty() && head.status() != Status::Timeout && head.status() != Status::NoMedia) {
    TRY(socket_.Connect(station_, server_, kHttpPort));
    head = Ask(request);
  }
  used_ = true;
  PoolBuffer body = TRY(ReceiveBody(TRY(head), sizeLimit));
  abort.Dismiss();
  return body;
}

Result<ResponseHead> HttpClient::Ask(const std::string& request) {
  start_.clear();
  TRY(socket_.Send(request));
  Bytes piece(kHeadPieceSize);
  while (start_.size() < kLongestHead) {
    const size_t count = TRY(socket_.Receive(piece));
    start_.insert(start_.end(), piece.data(), piece.data() + count);
    if (auto head = ParseResponseHead(start_); head.status() != Status::NotReady) return head;
  }
  return Status::BadBufferSize;
}

Result<PoolBuffer> HttpClient::ReceiveBody(const ResponseHead& head, uint64_t sizeLimit) {
  if (head.statusCode != kHttpOk) {
    Log("HTTP status {}", head.statusCode);
    return Status::NotFound;
  }
  if (head.encoded || !head.contentLength) return Status::Unsupported;
  if (*head.contentLength > sizeLimit) return Status::BadBufferSize;

  // The stack writes each segment straight to its place, and a body is only handed out once every byte has come.
  PoolBuffer body = TRY(PoolBuffer::Allocate(*head.contentLength));
  const ScopedValue running(progress_, {body.size(), CopyBytes(body.span(), ByteSpan(start_).subspan(head.size))});
  while (progress_.received < progress_.total) {
    progress_.received += TRY(socket_.Receive(body.span().subspan(progress_.received)));
  }
  NotifyWaitObserver();
  return body;
}

}  // namespace netupdate
