// Fetches files from one server, one after the other over a connection that is kept alive.
#pragma once

#include "netupdate/http_message.h"
#include "netupdate/transport.h"
#include "uefi/event.h"

namespace netupdate {

// The total of a body that comes without its length.
inline constexpr uint64_t kUnknownTotal = ~uint64_t{0};

struct DownloadProgress {
  uint64_t total = 0;
  uint64_t received = 0;
};

// A transfer must bring kProgressFloor bytes of its head or its data in every kProgressWindow, or it ends with
// Aborted: each receive has a limit of silence, but a server that sends a byte now and then would hold it for ever.
inline constexpr Microseconds kProgressWindow = 30s;
inline constexpr uint64_t kProgressFloor = 16 << 10;

class ProgressFloor {
 public:
  // A new window begins.
  Status Start();
  // The bytes that have just come, of a head or of data.
  Status Count(uint64_t bytes);

 private:
  Event window_;
  uint64_t counted_ = 0;   // In this window.
  uint64_t unlooked_ = 0;  // Since the timer was last looked at.
};

class HttpClient {
 public:
  Status Connect(Station station, const efi::Ipv4Address& server);
  // Succeeds only with the whole body of a response with status 200 and at most `sizeLimit` bytes, whether it comes
  // with its length, in chunks or up to the end of the connection.
  // The body is pool memory that may be handed to another driver as it is.
  Result<PoolBuffer> Get(std::string_view host, std::string_view path, uint64_t sizeLimit);
  Status Disconnect() { return socket_.Close(); }

  // Of the last response whose head came; 0 before.
  uint16_t statusCode() const { return statusCode_; }

  // Zero while no body is being received; the total is kUnknownTotal while it is not known.
  const DownloadProgress& progress() const { return progress_; }

 private:
  Result<ResponseHead> Ask(const std::string& request);
  Result<PoolBuffer> ReceiveBody(const ResponseHead& head, uint64_t sizeLimit);
  Result<PoolBuffer> ReceiveChunks(const ResponseHead& head, uint64_t sizeLimit);
  // A body without its length ends when the server closes the connection.
  Result<PoolBuffer> ReceiveUntilClosed(const ResponseHead& head, uint64_t sizeLimit);

  Station station_;
  efi::Ipv4Address server_{};
  TcpSocket socket_;
  bool used_ = false;
  Bytes start_;  // The head of the response, and what of the body came with it.
  DownloadProgress progress_;
  ProgressFloor pace_;
  uint16_t statusCode_ = 0;
};

}  // namespace netupdate
