#include "netupdate/http_client.h"

#include "uefi/scope.h"

namespace netupdate {
namespace {

constexpr size_t kHeadPieceSize = 4096;
constexpr size_t kLongestHead = 16 << 10;
constexpr size_t kBodyPieceSize = 4096;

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
  statusCode_ = 0;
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
  statusCode_ = head.statusCode;
  if (head.statusCode != kHttpOk) return Status::NotFound;
  if (head.compressed) return Status::Unsupported;
  if (head.chunked) return ReceiveChunks(head, sizeLimit);
  if (!head.contentLength) return ReceiveUntilClosed(head, sizeLimit);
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

Result<PoolBuffer> HttpClient::ReceiveChunks(const ResponseHead& head, uint64_t sizeLimit) {
  Bytes body;
  const ScopedValue running(progress_, {kUnknownTotal, 0});
  const auto take = [&](ByteSpan data) {
    if (data.size() > sizeLimit - body.size()) return Status::BadBufferSize;
    body.insert(body.end(), data.begin(), data.end());
    progress_.received = body.size();
    return Status::Success;
  };
  ChunkedBody chunks;
  TRY(chunks.Feed(ByteSpan(start_).subspan(head.size), take));
  Bytes piece(kBodyPieceSize);
  while (!chunks.ended()) {
    const size_t count = TRY(socket_.Receive(piece));
    TRY(chunks.Feed(ByteSpan(piece).first(count), take));
  }
  NotifyWaitObserver();
  return PoolBuffer::Copy(body);
}

Result<PoolBuffer> HttpClient::ReceiveUntilClosed(const ResponseHead& head, uint64_t sizeLimit) {
  Bytes body(start_.begin() + static_cast<ptrdiff_t>(head.size), start_.end());
  const ScopedValue running(progress_, {kUnknownTotal, body.size()});
  Bytes piece(kBodyPieceSize);
  while (body.size() <= sizeLimit) {
    const auto count = socket_.Receive(piece);
    if (count.status() == Status::ConnectionFin) break;
    body.insert(body.end(), piece.begin(), piece.begin() + static_cast<ptrdiff_t>(TRY(count)));
    progress_.received = body.size();
  }
  if (body.size() > sizeLimit) return Status::BadBufferSize;
  // The server has closed its side, so the next request needs a new connection.
  socket_.Abort();
  NotifyWaitObserver();
  return PoolBuffer::Copy(body);
}

}  // namespace netupdate
