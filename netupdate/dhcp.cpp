#include "netupdate/dhcp.h"

#include <numeric>

#include "netupdate/service_child.h"
#include "netupdate/waiting.h"
#include "uefi/log.h"
#include "uefi/protocols/internet.h"

namespace netupdate {
namespace {

// A DISCOVER waits 4, then 8, then 16 s for an offer before the next goes out or the exchange ends, as RFC 2131 backs
// off; a REQUEST likewise. That leaves room for a server that pings an address before it offers it (dnsmasq takes
// about 3 s) and for two lost messages, and is the same on every base firmware, whatever its driver's defaults.
constexpr uint32_t kDiscoverTimeouts[] = {4, 8, 16};
constexpr uint32_t kRequestTimeouts[] = {4, 8};
static_assert(std::chrono::seconds(std::accumulate(std::begin(kDiscoverTimeouts), std::end(kDiscoverTimeouts), 0u)) ==
              kOfferLimit);

enum DhcpOption : uint8_t { kSubnetMask = 1, kRouter = 3, kDnsServers = 6, kParameterRequestList = 55 };
constexpr uint8_t kWantedParameters[] = {kParameterRequestList, 3, kSubnetMask, kRouter, kDnsServers};

struct Exchange {
  unsigned offers = 0;
};

// Left to itself the driver collects offers until its retransmission timer runs out, which on a slow or lossy link
// is longer than we wait; the first offer is as good as any, since the server has already checked the address.
Status EFIAPI TakeFirstOffer(efi::Dhcp4*, void* context, efi::Dhcp4::State, efi::Dhcp4::Step step, efi::Dhcp4::Packet*,
                             efi::Dhcp4::Packet**) {
  if (step != efi::Dhcp4::Step::ReceivedOffer) return Status::Success;
  ++static_cast<Exchange*>(context)->offers;
  return Status::Success;
}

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

  Exchange exchange;
  const uint8_t* const options[] = {kWantedParameters};
  const efi::Dhcp4::Config config{.discoverTryCount = std::size(kDiscoverTimeouts),
                                  .discoverTimeouts = kDiscoverTimeouts,
                                  .requestTryCount = std::size(kRequestTimeouts),
                                  .requestTimeouts = kRequestTimeouts,
                                  .callback = TakeFirstOffer,
                                  .callbackContext = &exchange,
                                  .optionCount = std::size(options),
                                  .options = options};
  efi::CompletionToken token{};
  TRY(dhcp->Configure(dhcp.get(), &config));
  TRY(finished.Arm(token));
  TRY(dhcp->Start(dhcp.get(), token.event));
  const Status waited = WaitUntil(kLeaseLimit, [&] { return finished.done(); });
  // The exchange belongs to the controller, and would go on without its child.
  if (Failed(waited)) dhcp->Stop(dhcp.get());
  const Result<Lease> lease = Failed(waited) ? Result<Lease>(waited) : BoundLease(dhcp.get());
  if (!lease) Log("DHCP: {} offers, no lease", exchange.offers);
  if (lease) return lease;
  // Without an offer the cause is plain; with one, the server's answer to the request was lost or refused.
  if (exchange.offers == 0) return Status::Timeout;
  return lease.status() == Status::Timeout ? Status::NoMapping : lease.status();
}

}  // namespace netupdate
