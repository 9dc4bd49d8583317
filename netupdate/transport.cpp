#include "netupdate/transport.h"

#include "uefi/scope.h"

namespace netupdate {
namespace {

constexpr uint8_t kUdpTimeToLive = 64;
constexpr uint8_t kTcpTimeToLive = 128;

constexpr auto kDatagramLimit = 10s;
constexpr auto kConnectLimit = 20s;  // Behind the stack's own time-out.
constexpr auto kSilenceLimit = 30s;
constexpr auto kCloseLimit = 3s;

constexpr efi::Tcp4::Options kTcpOptions{.receiveBufferSize = 0xFFFF,
                                         .sendBufferSize = 0xFFFF,
                                         .maxSynBacklog = 5,
                                         .connectionTimeout = 15,
                                         .dataRetries = 12,
                                         .finTimeout = 2,
                                         .timeWaitTimeout = 1,
                                         .keepAliveProbes = 6,
                                         .keepAliveTime = 7200,
                                         .keepAliveInterval = 30,
                                         .nagle = true};

template <typename Protocol>
Status AddRoutes(Protocol* protocol, const Station& station) {
  for (const efi::RouteEntry& route : station.routes) {
    if (route.gatewayAddress == efi::Ipv4Address{}) continue;
    TRY(protocol->Routes(protocol, false, &route.subnetAddress, &route.subnetMask, &route.gatewayAddress));
  }
  return Status::Success;
}

// Afterwards the driver no longer holds the token, whose buffers may belong to the caller.
template <typename Protocol, typename Token>
Status AwaitToken(ServiceChild<Protocol>& child, Token& token, const Completion& completion, Microseconds limit) {
  const Status waited = WaitUntil(limit, [&] {
    if (!completion.done()) child->Poll(child.get());
    return completion.done();
  });
  if (Succeeded(waited)) return token.status;
  child->Cancel(child.get(), &token);
  if (!completion.done()) child.Close();  // Not every stack can cancel.
  return waited;
}

efi::Fragment FragmentOf(ByteSpan bytes) {
  return {static_cast<uint32_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())};
}

}  // namespace

Status UdpSocket::Open(const Station& station, const efi::Ipv4Address& remote, uint16_t port) {
  const efi::Udp4::Config config{.acceptBroadcast = true,
                                 .allowDuplicatePort = true,
                                 .timeToLive = kUdpTimeToLive,
                                 .stationAddress = station.address,
                                 .subnetMask = station.subnetMask,
                                 .remoteAddress = remote,
                                 .remotePort = port};
  TRY(udp_.Open(station.controller));
  TRY(udp_->Configure(udp_.get(), &config));
  return AddRoutes(udp_.get(), station);
}

Status UdpSocket::Send(ByteSpan datagram) {
  if (!udp_) return Status::NotStarted;
  const efi::Fragment fragment = FragmentOf(datagram);
  efi::Udp4::TransmitData data{.dataLength = fragment.length, .fragmentCount = 1, .fragment = fragment};
  token_.toSend = &data;
  TRY(completion_.Arm(token_));
  TRY(udp_->Transmit(udp_.get(), &token_));
  return AwaitToken(udp_, token_, completion_, kDatagramLimit);
}

Result<Bytes> UdpSocket::Receive() {
  if (!udp_) return Status::NotStarted;
  token_.received = nullptr;
  TRY(completion_.Arm(token_));
  TRY(udp_->Receive(udp_.get(), &token_));
  TRY(AwaitToken(udp_, token_, completion_, kDatagramLimit));
  if (!token_.received) return Status::DeviceError;

  Bytes datagram;
  for (const efi::Fragment& fragment : std::span(&token_.received->fragment, token_.received->fragmentCount)) {
    const ByteSpan bytes = ByteSpanAt(fragment.buffer, fragment.length);
    datagram.insert(datagram.end(), bytes.begin(), bytes.end());
  }
  BootServices().SignalEvent(token_.received->recycleEvent);
  return datagram;
}

Status TcpSocket::Connect(const Station& station, const efi::Ipv4Address& remote, uint16_t port) {
  const efi::Tcp4::Config config{.timeToLive = kTcpTimeToLive,
                                 .accessPoint = {.stationAddress = station.address,
                                                 .subnetMask = station.subnetMask,
                                                 .remoteAddress = remote,
                                                 .remotePort = port,
                                                 .active = true},
                                 .options = &kTcpOptions};
  TRY(tcp_.Open(station.controller));
  sending_.clear();
  TRY(tcp_->Configure(tcp_.get(), &config));
  TRY(AddRoutes(tcp_.get(), station));
  efi::CompletionToken token{};
  TRY(completion_.Arm(token));
  TRY(tcp_->Connect(tcp_.get(), &token));
  return AwaitToken(tcp_, token, completion_, kConnectLimit);
}

Status TcpSocket::Send(std::string data) {
  if (!tcp_) return Status::NotStarted;
  if (!sending_.empty()) TRY(AwaitToken(tcp_, transmitToken_, sent_, kSilenceLimit));
  TRY(sent_.Arm(transmitToken_));
  sending_ = std::move(data);
  const efi::Fragment fragment = FragmentOf(ElementBytes(sending_));
  transmitData_ = {.push = true, .dataLength = fragment.length, .fragmentCount = 1, .fragment = fragment};
  transmitToken_.toSend = &transmitData_;
  const Status queued = tcp_->Transmit(tcp_.get(), &transmitToken_);
  if (Failed(queued)) sending_.clear();
  return Succeeded(queued) && sent_.done() ? transmitToken_.status : queued;
}

Result<size_t> TcpSocket::Receive(MutableByteSpan into) {
  if (!tcp_) return Status::NotStarted;
  const efi::Fragment fragment = FragmentOf(into);
  efi::Tcp4::ReceiveData data{.dataLength = fragment.length, .fragmentCount = 1, .fragment = fragment};
  efi::Tcp4::IoToken token{};
  token.received = &data;
  TRY(completion_.Arm(token));
  TRY(tcp_->Receive(tcp_.get(), &token));
  TRY(AwaitToken(tcp_, token, completion_, kSilenceLimit));
  if (data.dataLength == 0 || data.dataLength > into.size()) return Status::DeviceError;
  return data.dataLength;
}

Status TcpSocket::Close() {
  if (!tcp_) return Status::Success;
  const ScopeExit destroyChild([this] { Abort(); });
  efi::Tcp4::CloseToken token{};
  TRY(completion_.Arm(token));
  TRY(tcp_->Close(tcp_.get(), &token));
  return AwaitToken(tcp_, token, completion_, kCloseLimit);
}

}  // namespace netupdate
