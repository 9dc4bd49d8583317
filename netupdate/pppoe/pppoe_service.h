// One PPPoE connection on a network controller. Once it is up it is published for the board, which carries the IP
// stack's packets through it; the peer's keep-alives are answered in the background. It ends with this object.
#pragma once

#include <optional>
#include <string>

#include "netupdate/pppoe/discovery.h"
#include "netupdate/pppoe/ethernet_port.h"
#include "netupdate/pppoe/ppp_link.h"
#include "uefi/platform/update_client.h"
#include "uefi/protocols/internet.h"

namespace netupdate {

class PppoeService : public efi::PPPOEService {
 public:
  explicit PppoeService(efi::PppoeConfigData& config) : config_(config) {}
  ~PppoeService();

  Status Start(efi::Handle controller);
  // Unsupported when no access concentrator gives us a session.
  Status Discover();
  // InvalidParameter when the login is refused, Unsupported or Timeout when the link does not come up otherwise.
  Result<PppAddresses> OpenSession();

  // Why Discover or OpenSession failed, or the session ended, in words; empty before.
  std::string_view failure() const { return failure_; }

 private:
  void CompleteConfig();
  void OnFrame(ByteSpan bytes);
  void OnTimer();
  bool IsAlive() const;
  Status Await(Microseconds limit, const std::function<bool()>& condition);
  Status Publish();
  void Withdraw();

  efi::PppoeConfigData& config_;
  // These are shared with the notifications: touched at callback priority only.
  std::optional<PppoeDiscovery> discovery_;
  std::optional<PppLink> link_;
  efi::VelmoraPppoeData* published_ = nullptr;
  std::string failure_;

  ServiceChild<efi::Ip4> ip_;
  // A PADT is a discovery frame, so that port stays open during the session.
  EthernetPort discoveryPort_;
  EthernetPort sessionPort_;
  Event timer_;
};

}  // namespace netupdate
