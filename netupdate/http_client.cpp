#include "netupdate/http_client.h"

#include <algorithm>

#include "uefi/scope.h"

namespace netupdate {
namespace {

constexpr size_t kHeadPieceSize = 4096;
constexpr size_t kLongestHead = 16 << 10;
constexpr size_t kBodyPieceSize = 4096;
constexpr uint64_t kFirstBodyRoom = 64 << 10;

// A body whose length is known only at its end. It grows in pool memory, doubling, so that lack of memory is a
// status, and it is handed out where it lies.
class GrowingBody {
 public:
  explicit GrowingBody(uint64_t sizeLimit) : sizeLimit_(sizeLimit) {}

  size_t size() const { return size_; }

  Status Append(ByteSpan data) {
    if (data.size() > sizeLimit_ - size_) return Status::BadBufferSize;
    if (data.size() > room_.size() - size_) {
      const uint64_t wanted = std::max<uint64_t>({kFirstBodyRoom, 2 * room_.size(), size_ + data.size()});
      PoolBuffer larger = TRY(PoolBuffer::Allocate(std::min(wanted, sizeLimit_)));
      std::copy(room_.begin(), room_.begin() + size_, larger.begin());
      room_ = std::move(larger);
    }
    std::copy(data.begin(), data.end(), room_.begin() + size_);
    size_ += data.size();
    return Status::Success;
  }

  PoolBuffer Take() && {
    room_.Truncate(size_);
    return std::move(room_);
  }

 private:
  uint64_t sizeLimit_;
  PoolBuffer room_;
  size_t size_ = 0;
};

}  // namespace

Status ProgressFloor::Start() {
  window_ = TRY(Event::Deadline(kProgressWindow));
  counted_ = unlooked_ = 0;
  return Status::Success;
}

Status ProgressFloor::Count(uint64_t bytes) {
  counted_ += bytes;
  unlooked_ += bytes;
  // A window that has had its floor needs a look at its timer only once in a floor's worth, so a fast download pays
  // for one event check in many segments.
  if (counted_ >= kProgressFloor && unlooked_ < kProgressFloor) return Status::Success;
  unlooked_ = 0;
  if (!window_.Check()) return Status::Success;
  if (counted_ < kProgressFloor) return Status::Aborted;
  counted_ = 0;
  return window_.SetOnce(kProgressWindow);
}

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

  TRY(pace_.Start());
  auto head = Ask(request);
  // A server closes an idle connection sooner than a user reads a question.
  if (!head && used_ && start_.empty() && head.status() != Status::Timeout && head.status() != Status::NoMedia) {
    TRY(socket_.Connect(station_, server_, kHttpPort));
    TRY(pace_.Start());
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
  size_t passedOver = 0;  // Of interim answers, which count against the limit of a head.
  while (passedOver + start_.size() < kLongestHead) {
    const size_t count = TRY(socket_.Receive(piece));
    TRY(pace_.Count(count));
    start_.insert(start_.end(), piece.data(), piece.data() + count);
    auto head = ParseResponseHead(start_);
    for (; head && head->IsInterim(); head = ParseResponseHead(start_)) {
      passedOver += head->size;
      start_.erase(start_.begin(), start_.begin() + static_cast<ptrdiff_t>(head->size));
    }
    if (head.status() != Status::NotReady) return head;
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
    const size_t count = TRY(socket_.Receive(body.span().subspan(progress_.received)));
    progress_.received += count;
    TRY(pace_.Count(count));
  }
  NotifyWaitObserver();
  return body;
}

Result<PoolBuffer> HttpClient::ReceiveChunks(const ResponseHead& head, uint64_t sizeLimit) {
  GrowingBody body(sizeLimit);
  const ScopedValue running(progress_, {kUnknownTotal, 0});
  const auto take = [&](ByteSpan data) {
    TRY(body.Append(data));
    progress_.received = body.size();
    return Status::Success;
  };
  ChunkedBody chunks;
  // The size lines and the trailer count against the limit, or a body of tiny chunks would have none.
  const auto feed = [&](ByteSpan piece) {
    TRY(chunks.Feed(piece, take));
    return chunks.framing() > sizeLimit - body.size() ? Status::BadBufferSize : Status::Success;
  };
  TRY(feed(ByteSpan(start_).subspan(head.size)));
  Bytes piece(kBodyPieceSize);
  while (!chunks.ended()) {
    const size_t count = TRY(socket_.Receive(piece));
    const size_t before = body.size();
    TRY(feed(ByteSpan(piece).first(count)));
    TRY(pace_.Count(body.size() - before));
  }
  NotifyWaitObserver();
  return std::move(body).Take();
}

Result<PoolBuffer> HttpClient::ReceiveUntilClosed(const ResponseHead& head, uint64_t sizeLimit) {
  GrowingBody body(sizeLimit);
  TRY(body.Append(ByteSpan(start_).subspan(head.size)));
  const ScopedValue running(progress_, {kUnknownTotal, body.size()});
  Bytes piece(kBodyPieceSize);
  while (true) {
    const auto count = socket_.Receive(piece);
    if (count.status() == Status::ConnectionFin) break;
    TRY(body.Append(ByteSpan(piece).first(TRY(count))));
    progress_.received = body.size();
    TRY(pace_.Count(*count));
  }
  // The server has closed its side, so the next request needs a new connection.
  socket_.Abort();
  NotifyWaitObserver();
  return std::move(body).Take();
}

}  // namespace netupdate
