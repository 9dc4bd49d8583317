#include "tests/netupdate/fake_network.h"

#include <deque>

#include "netupdate/plain_text.h"
#include "tests/firmware/clock.h"
#include "tests/netupdate/wire_bytes.h"
#include "uefi/byte_writer.h"
#include "uefi/event.h"

namespace fake {
namespace {

constexpr size_t kEthernetHeaderSize = 14;

Status Complete(efi::CompletionToken* token, Status status) {
  token->status = status;
  if (!Clock::current->IsOpen(token->event)) Fault("a token's event was closed while the network held the token");
  return BootServices().SignalEvent(token->event);
}

template <typename Token>
Status Abort(Token*& pending) {
  return pending ? Complete(std::exchange(pending, nullptr), Status::Aborted) : Status::NotFound;
}

}  // namespace

struct Network::Child {
  virtual ~Child() = default;
  virtual void Hear(ByteSpan) {}

  efi::Event Lend() {
    ++network->lent_;
    if (!recycle) recycle = *Event::Notifying([this] { --network->lent_; }, efi::Tpl::Notify);
    return recycle.raw();
  }

  Network* network = nullptr;
  Installation installation;
  Event recycle;
};

struct Network::IpChild : efi::Ip4, Child {
  using Protocol = efi::Ip4;
};

// Retransmits and chooses an offer as the platform's driver does: without a callback it takes the best offer only
// when the retransmission timer runs out, with one it takes the offer that the callback accepts at once.
struct Network::DhcpChild : efi::Dhcp4, Child {
  using Protocol = efi::Dhcp4;
  static constexpr uint32_t kDefaultTimeouts[] = {4, 8, 16, 32};

  DhcpChild()
      : Protocol{.GetModeData = Service<&DhcpChild::Describe>::Own,
                 .Configure = Service<&DhcpChild::SetUp>::Own,
                 .Start = Service<&DhcpChild::Run>::Own,
                 .Stop = [](Protocol*) EFIAPI { return Status::Success; }} {}

  Status Describe(Mode* mode) {
    *mode = {.state = state, .clientAddress = kLeased, .routerAddress = kRouter, .subnetMask = {255, 255, 255, 0}};
    return Status::Success;
  }

  Status SetUp(const Config* config) {
    this->config = *config;
    const uint32_t* times = config->discoverTimeouts ? config->discoverTimeouts : kDefaultTimeouts;
    const size_t count = config->discoverTimeouts ? config->discoverTryCount : std::size(kDefaultTimeouts);
    timeouts.assign(times, times + count);
    return Status::Success;
  }

  Status Run(efi::Event done) {
    this->done = done;
    state = State::Selecting;
    Discover();
    return Status::Success;
  }

  void Discover() {
    network->discovers.push_back(Clock::current->Now());
    if (network->dhcp != Dhcp::Silent && network->discovers.size() > network->lostDiscovers) {
      Later(network->offerDelay, &DhcpChild::OnOffer);  // The server answers each DISCOVER that reaches it.
    }
    Later(std::chrono::seconds(timeouts.at(tries++)), &DhcpChild::OnRetransmitTimer);
  }

  // Whatever the caller's priority, as the driver's own timers would; not once the child is gone.
  void Later(Microseconds delay, void (DhcpChild::*step)()) {
    Clock::current->After(delay, [this, step, alive = std::weak_ptr<bool>(alive)] {
      if (!alive.expired()) (this->*step)();
    });
  }

  void OnOffer() {
    if (state != State::Selecting) return;
    offered = true;
    Packet packet{};
    if (config.callback &&
        config.callback(this, config.callbackContext, state, Step::ReceivedOffer, &packet, nullptr) == Status::Success)
      Request();
  }

  // A server that refuses answers the request with a NAK.
  void Request() {
    if (network->dhcp == Dhcp::DeafAfterOffer) {
      state = State::Requesting;
      return;
    }
    Finish(network->dhcp == Dhcp::Refuses ? State::Init : State::Bound);
  }

  void OnRetransmitTimer() {
    if (state != State::Selecting) return;
    if (offered) return Request();
    if (tries < timeouts.size()) return Discover();
    Finish(State::Init);
  }

  Status Finish(State reached) {
    state = reached;
    if (reached == State::Bound) network->leases.push_back(Clock::current->Now());
    return BootServices().SignalEvent(done);
  }

  State state = State::Init;
  Config config{};
  std::vector<uint32_t> timeouts;
  size_t tries = 0;
  bool offered = false;
  efi::Event done = nullptr;
  std::shared_ptr<bool> alive = std::make_shared<bool>();
};

// Its remote end is a DNS server, whose replies come in two fragments.
struct Network::UdpChild : efi::Udp4, Child {
  using Protocol = efi::Udp4;

  UdpChild()
      : Protocol{.Configure = Service<&UdpChild::SetUp>::Own,
                 .Routes = Service<&UdpChild::AddRoute>::Own,
                 .Transmit = Service<&UdpChild::Ask>::Own,
                 .Receive = Service<&UdpChild::Listen>::Own,
                 .Cancel = Service<&UdpChild::Drop>::Own,
                 .Poll = [](Protocol*) EFIAPI { return Status::Success; }} {}
  ~UdpChild() override {
    if (pending) Fault("a UDP token was left with the network");
  }

  Status SetUp(const Config* config) {
    endpoint = {config->stationAddress, config->subnetMask, config->remoteAddress};
    return Status::Success;
  }

  Status AddRoute(efi::Boolean, const efi::Ipv4Address*, const efi::Ipv4Address*, const efi::Ipv4Address* gateway) {
    endpoint.gateway = *gateway;
    return Status::Success;
  }

  Status Ask(Token* token) {
    network->lookups.push_back(endpoint);
    reply = ToBytes(ByteSpanAt(token->toSend->fragment.buffer, token->toSend->dataLength));
    CopyBytes(MutableByteSpan(reply).subspan(2), Hex("8180 0001 0001"));
    answer = ByteWriter().Append(Hex("C00C 0001 0001 00000E10 0004")).Write(kServer).Take();
    return Complete(token, Status::Success);
  }

  Status Listen(Token* token) {
    if (network->lookups.size() <= network->unansweredLookups) {
      pending = token;
      return Status::Success;
    }
    received.data = {.recycleEvent = Lend(), .fragmentCount = 2, .fragment = {uint32_t(reply.size()), reply.data()}};
    received.second = {uint32_t(answer.size()), answer.data()};
    token->received = &received.data;
    return Complete(token, Status::Success);
  }

  Status Drop(Token*) { return Abort(pending); }

  Endpoint endpoint;
  Bytes reply, answer;
  struct {
    ReceiveData data;
    efi::Fragment second;
  } received;
  Token* pending = nullptr;
};

// Its remote end is an HTTP server, which sends a segment each millisecond.
struct Network::TcpChild : efi::Tcp4, Child {
  using Protocol = efi::Tcp4;

  TcpChild()
      : Protocol{.Configure = Service<&TcpChild::SetUp>::Own,
                 .Routes = Service<&TcpChild::AddRoute>::Own,
                 .Connect = Service<&TcpChild::Open>::Own,
                 .Transmit = Service<&TcpChild::Ask>::Own,
                 .Receive = Service<&TcpChild::Listen>::Own,
                 .Close = [](Protocol*, CloseToken* token) EFIAPI { return Complete(token, Status::Success); },
                 .Cancel = Service<&TcpChild::Drop>::Own,
                 .Poll = Service<&TcpChild::Pass>::Own} {}
  ~TcpChild() override {
    if (pending) Fault("a TCP token was left with the network");
  }

  Status SetUp(const Config* config) {
    endpoint = {config->accessPoint.stationAddress, config->accessPoint.subnetMask, config->accessPoint.remoteAddress};
    return Status::Success;
  }

  Status AddRoute(efi::Boolean, const efi::Ipv4Address*, const efi::Ipv4Address*, const efi::Ipv4Address* gateway) {
    endpoint.gateway = *gateway;
    return Status::Success;
  }

  Status Open(efi::CompletionToken* token) {
    network->connections.push_back(endpoint);
    return Complete(token, network->refusesConnections ? Status::ConnectionRefused : Status::Success);
  }

  Status Ask(IoToken* token) {
    if (closed) return Complete(token, Status::Success);
    std::string_view request = netupdate::AsText(ByteSpanAt(token->toSend->fragment.buffer, token->toSend->dataLength));
    network->requests.emplace_back(request);
    netupdate::TakeUntil(request, " ");
    const auto response = network->responses.find(std::string(netupdate::TakeUntil(request, " ")));
    unsent +=
        response != network->responses.end() ? response->second : "HTTP/1.1 404 No\r\nContent-Length: 2\r\n\r\nno";
    closed = network->closesAfterResponse;
    return Complete(token, Status::Success);
  }

  Status Listen(IoToken* token) {
    pending = token;
    return Status::Success;
  }

  Status Pass() {
    Clock::current->Advance(1ms);
    if (!pending || (unsent.empty() && !closed) || Clock::current->Now() < nextSegment) return Status::NotReady;
    nextSegment = Clock::current->Now() + network->segmentPause - 1ms;
    ReceiveData& data = *pending->received;
    const size_t room = std::min<size_t>(data.dataLength, network->segmentSize);
    data.dataLength = CopyBytes({static_cast<uint8_t*>(data.fragment.buffer), room}, ElementBytes(unsent));
    unsent.erase(0, data.dataLength);
    return Complete(std::exchange(pending, nullptr), data.dataLength != 0 ? Status::Success : Status::ConnectionFin);
  }

  Status Drop(efi::CompletionToken*) { return Abort(pending); }

  Endpoint endpoint;
  std::string unsent;
  bool closed = false;
  Microseconds nextSegment{};
  IoToken* pending = nullptr;
};

struct Network::FrameChild : efi::ManagedNetwork, Child {
  using Protocol = efi::ManagedNetwork;

  FrameChild()
      : Protocol{.GetModeData = Service<&FrameChild::Describe>::Own,
                 .Configure = Service<&FrameChild::SetUp>::Own,
                 .Transmit = Service<&FrameChild::Send>::Own,
                 .Receive = Service<&FrameChild::Listen>::Own,
                 .Cancel = Service<&FrameChild::Drop>::Own,
                 .Poll = [](Protocol*) EFIAPI { return Status::Success; }} {}
  ~FrameChild() override { Abort(pending); }

  Status Describe(Config*, efi::SimpleNetworkMode* mode) {
    *mode = {.mediaHeaderSize = kEthernetHeaderSize, .currentAddress = {kMac, {}}};
    return Status::Success;
  }

  Status SetUp(const Config* config) {
    type = config->typeFilter;
    return Status::Success;
  }

  Status Send(Token* token) {
    const TransmitData& data = *token->toSend;
    if (network->onFrame) network->onFrame(ByteSpanAt(data.fragment.buffer, data.headerLength + data.dataLength));
    return Complete(token, Status::Success);
  }

  Status Listen(Token* token) {
    pending = token;
    HandOver();
    return Status::Success;
  }

  Status Drop(Token*) { return Abort(pending); }

  void Hear(ByteSpan frame) override {
    if (efi::EtherType(frame[kEthernetHeaderSize - 2] << 8 | frame[kEthernetHeaderSize - 1]) != type) return;
    waiting.push_back(ToBytes(frame));
    HandOver();
  }

  void HandOver() {
    if (!pending || waiting.empty()) return;
    current = std::move(waiting.front());
    waiting.pop_front();
    received = {.recycleEvent = Lend(),
                .headerLength = kEthernetHeaderSize,
                .dataLength = uint32_t(current.size() - kEthernetHeaderSize),
                .mediaHeader = current.data(),
                .data = current.data() + kEthernetHeaderSize};
    pending->received = &received;
    Complete(std::exchange(pending, nullptr), Status::Success);
  }

  efi::EtherType type{};
  std::deque<Bytes> waiting;
  Bytes current;
  ReceiveData received{};
  Token* pending = nullptr;
};

template <typename Implementation>
struct Network::Binding : efi::ServiceBinding {
  explicit Binding(Network& owner)
      : ServiceBinding{Service<&Binding::Create>::Own, Service<&Binding::Destroy>::Own}, network(owner) {}

  Status Create(efi::Handle* handle) {
    auto child = std::make_unique<Implementation>();
    child->network = &network;
    child->installation = TRY(Installation::Make<typename Implementation::Protocol>(*child));
    *handle = child->installation.handle();
    network.children_[*handle] = std::move(child);
    return Status::Success;
  }

  Status Destroy(efi::Handle handle) { return network.children_.erase(handle) ? Status::Success : Status::NotFound; }

  Network& network;
};

template <typename Implementation>
void Network::Offer() {
  efi::ServiceBinding* binding = bindings_.emplace_back(std::make_shared<Binding<Implementation>>(*this)).get();
  installations_.push_back(*Installation::Make(Implementation::kServiceGuid, binding, handle()));
}

Network::Network() {
  installations_.push_back(*Installation::Make(efi::kIp4ConfigGuid, nullptr));
  Offer<FrameChild>();
  Offer<IpChild>();
  Offer<DhcpChild>();
  Offer<UdpChild>();
  Offer<TcpChild>();
}

Network::~Network() = default;

void Network::Publish(int version, ByteSpan archive) {
  const std::string index =
      "<version> " + std::to_string(version) + "\r\n<release-date> 1/2/2019\r\n<path> \\images\\NEW.ZIP\r\n";
  responses[kIndexPath] = HttpOk(ElementBytes(index));
  responses[kImagePath] = HttpOk(archive);
}

void Network::Deliver(Bytes frame) {
  Clock::current->After(1ms, [this, frame = std::move(frame)] {
    for (const auto& entry : children_) entry.second->Hear(frame);
  });
}

}  // namespace fake
