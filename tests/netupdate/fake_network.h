// A network controller with the services of the platform's stack, and the servers behind it.
#pragma once

#include <functional>
#include <list>
#include <map>

#include "tests/firmware/service.h"
#include "uefi/protocol.h"
#include "uefi/protocols/internet.h"

namespace fake {

class Network {
 public:
  static constexpr efi::EthernetAddress kMac{2, 0, 0, 0, 0, 1};
  static constexpr efi::Ipv4Address kLeased{10, 0, 0, 7}, kRouter{10, 0, 0, 1}, kServer{203, 0, 113, 80};
  static constexpr char kIndexPath[] = "/updates/index/main/TARSEL-X100M-PRO-EDGE.idx";
  static constexpr char kImagePath[] = "/images/NEW.ZIP";

  Network();
  ~Network();

  efi::Handle handle() const { return installations_.front().handle(); }
  // Children not destroyed, and received data not given back.
  size_t Leaks() const { return children_.size() + lent_; }

  // Puts the archive at kImagePath, and an index that lists it at kIndexPath.
  void Publish(int version, ByteSpan archive);
  // Arrives a moment later.
  void Deliver(Bytes frame);

  // A server that is deaf after its offer takes no request, so the exchange never ends by itself.
  enum class Dhcp { Leases, Refuses, DeafAfterOffer, Silent } dhcp = Dhcp::Leases;
  // A server that leases offers an address this long after each DISCOVER that reaches it; the first ones are lost.
  Microseconds offerDelay{};
  size_t lostDiscovers = 0;
  std::vector<Microseconds> discovers;  // When each was sent.
  std::vector<Microseconds> leases;     // When each was bound.
  size_t unansweredLookups = 0;
  bool refusesConnections = false;
  // Whole responses by path. Any other path gets a 404.
  std::map<std::string, std::string> responses;
  size_t segmentSize = 1460;
  Microseconds segmentPause = 1ms;  // Between two segments.
  bool closesAfterResponse = false;
  std::function<void(ByteSpan frame)> onFrame;

  struct Endpoint {
    efi::Ipv4Address station, mask, remote, gateway = {};
    bool operator==(const Endpoint&) const = default;
  };
  std::vector<Endpoint> lookups;
  std::vector<Endpoint> connections;
  std::vector<std::string> requests;

 private:
  struct Child;
  template <typename Implementation>
  struct Binding;
  struct IpChild;
  struct DhcpChild;
  struct UdpChild;
  struct TcpChild;
  struct FrameChild;

  template <typename Implementation>
  void Offer();

  std::list<std::shared_ptr<efi::ServiceBinding>> bindings_;
  std::vector<Installation> installations_;
  std::map<efi::Handle, std::unique_ptr<Child>> children_;
  size_t lent_ = 0;
};

}  // namespace fake
