#include "netupdate/dhcp.h"

#include "netupdate/service_child.h"
#include "netupdate/waiting.h"
#include "uefi/protocols/internet.h"

namespace netupdate {
namespace {

constexpr auto kLeaseLimit = 10s;

enum DhcpOption : uint8_t { kSubnetMask = 1, kRouter = 3, kDnsServers = 6, kParameterRequestList = 55 };
constexpr uint8_t kWantedParameters[] = {kParameterRequestList, 3, kSubnetMask, kRouter, kDnsServers};

Result<Lease> BoundLease(efi::Dhcp4* dhcp) {
  efi::Dhcp4::Mode mode{};
  TRY(dhcp->GetModeData(dhcp, &mode));
  if (mode.state != efi::Dhcp4::State::Bound) return Status::NoMapping;
  return Lease{mode.clientAddress, mode.subnetMask, mode.routerAddress};
}

}  // namespace

Result<Lease> AcquireLease(efi::Handle controller) {
  Completion finished;
  ServiceChild<efi::Dhcp4> dhcp;
  TRY(dhcp.Open(controller));
  if (auto held = BoundLease(dhcp.get())) return held;

  const uint8_t* const options[] = {kWantedParameters};
  const efi::Dhcp4::Config config{.optionCount = std::size(options), .options = options};
  efi::CompletionToken token{};
  TRY(dhcp->Configure(dhcp.get(), &config));
  TRY(finished.Arm(token));
  TRY(dhcp->Start(dhcp.get(), token.event));
  if (const Status waited = WaitUntil(kLeaseLimit, [&] { return finished.done(); }); Failed(waited)) {
    dhcp->Stop(dhcp.get());  // The exchange belongs to the controller, and would go on without its child.
    return waited;
  }
  return BoundLease(dhcp.get());
}

}  // namespace netupdate
