#include "netupdate/update_connection.h"

#include <algorithm>

#include "netupdate/dhcp.h"
#include "netupdate/http_message.h"
#include "netupdate/plain_text.h"
#include "netupdate/settings.h"
#include "uefi/log.h"
#include "uefi/platform/identity.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"
#include "uefi/protocols/internet.h"
#include "uefi/scope.h"
#include "uefi/variable.h"

namespace netupdate {
namespace {

constexpr VariableId kServerChoice{u"FTMActiveFlag", efi::kSetupPagesVendor};
constexpr uint8_t kMainServer = 1;

constexpr int kMostLookups = 3;
constexpr size_t kLongestImagePath = 99;
constexpr efi::Ipv4Address kPointToPointMask{255, 255, 255, 255};

using Controllers = std::vector<efi::Handle>;

template <typename Protocol, typename Member>
Result<Controllers> ListControllers(Protocol* protocol, Member deviceHandle) {
  size_t count = 0;
  PoolPtr<efi::Handle> handles;
  TRY(deviceHandle(protocol, &count, Out(handles)));
  return Controllers(handles.get(), handles.get() + count);
}

template <typename Protocol, typename Member>
Result<efi::Handle> ControllerAt(size_t interface, Protocol* protocol, Member deviceHandle) {
  const Controllers controllers = TRY(ListControllers(protocol, deviceHandle));
  if (interface >= controllers.size()) return Status::NotFound;
  return controllers[interface];
}

std::string Seconds(Microseconds time) { return std::to_string(time / 1s) + " s"; }

std::string DescribeLeaseFailure(Status status) {
  if (status == Status::Timeout) return "no DHCP offer within " + Seconds(kOfferLimit);
  if (status == Status::NoMapping) return "an offer but no lease from the DHCP server";
  return "no lease: " + LogArgument(status).text;
}

std::string DescribeLookupFailure(Status status, const std::string& host, const efi::Ipv4Address& server) {
  const std::string at = "the DNS server at " + Ipv4Text(server);
  if (status == Status::Timeout) return "no answer from " + at;
  if (status == Status::NotFound) return "no address for " + host + " from " + at;
  if (status == Status::ProtocolError) return "an answer that is not DNS from " + at;
  return "no lookup at " + at + ": " + LogArgument(status).text;
}

std::string DescribeConnectFailure(Status status, const efi::Ipv4Address& server) {
  const std::string to = Ipv4Text(server) + " port " + std::to_string(kHttpPort);
  if (status == Status::ConnectionRefused) return "connection refused by " + to;
  if (status == Status::ConnectionReset) return "connection reset by " + to;
  if (status == Status::Timeout) return "no answer from " + to;
  if (status == Status::IcmpError) return to + " cannot be reached";
  return "no connection to " + to + ": " + LogArgument(status).text;
}

void CopyLogin(std::u16string_view text, char (&field)[efi::PppoeConfigData::kLongestLogin + 1]) {
  text = text.substr(0, efi::PppoeConfigData::kLongestLogin);
  std::transform(text.begin(), text.end(), field, [](char16_t character) { return static_cast<char>(character); });
}

std::string IndexPath(bool alternateServer) {
  std::string model(kBoardModel);
  std::replace(model.begin(), model.end(), ' ', '-');
  return std::string("/updates/index") + (alternateServer ? "/alt/" : "/main/") + model + ".idx";
}

}  // namespace

Status UpdateConnection::ConnectUpdateNetwork(const ConnectionMethod& method) {
  Disconnect();
  net_ = TRY(InstallNetworkProtocols());
  alternateServer_ = ReadVariableAs<uint8_t>(kServerChoice).ValueOr(kMainServer) != kMainServer;
  host_ = alternateServer_ ? kAlternateUpdateHost : kUpdateHost;
  failure_.clear();
  const Status connected = std::visit([this](const auto& chosen) { return Connect(chosen); }, method);
  if (Failed(connected) && failure_.empty()) failure_ = LogArgument(connected).text;
  Log("connection to {}: {}", host_, Failed(connected) ? failure_ : "success");
  if (Failed(connected)) Disconnect();
  return connected;
}

// The link under the IP stack is lost only when a PPPoE session ends, which knows why.
std::string UpdateConnection::LinkLost() const {
  return pppoe_ ? std::string(PppoeFailureOf(*pppoe_)) : "the network link was lost";
}

Status UpdateConnection::Explain(Status status, std::string cause) {
  if (Failed(status)) failure_ = std::move(cause);
  return status;
}

// On a board with two network ports, the cable may be in either.
template <typename Attempt>
auto UpdateConnection::OnEitherInterface(const Controllers& controllers, Attempt attempt) -> decltype(attempt(0)) {
  if (controllers.empty()) return Explain(Status::NotFound, "no network interface");
  auto first = attempt(0);
  if (first || controllers.size() != 2) return first;
  Log("first network interface failed: {}", failure_);
  return attempt(1);
}

void UpdateConnection::Disconnect() {
  if (http_) {
    net_.http->Disconnect(net_.http, std::exchange(http_, nullptr));
    net_.http->instance = net_.download->instance = nullptr;
  }
  if (pppoe_) net_.pppoe->Stop(net_.pppoe, std::exchange(pppoe_, nullptr));
}

Status UpdateConnection::Connect(const ByDhcp&) {
  const Controllers controllers = TRY(ListControllers(net_.cable, net_.cable->DeviceHandle));
  return ReachServer(TRY(OnEitherInterface(controllers, [&](size_t interface) -> Result<Link> {
    efi::CableAddressInfo lease{};
    const Status started = net_.cable->Start(net_.cable, controllers[interface], &lease);
    TRY(Explain(started, DescribeLeaseFailure(started)));
    const PoolPtr<efi::RouteEntry> route(lease.routes);
    return Link{interface, lease.stationAddress, lease.subnetMask, kFallbackDnsServer, *route};
  })));
}

Status UpdateConnection::Connect(const ByPppoe& login) {
  const Controllers controllers = TRY(ListControllers(net_.pppoe, net_.pppoe->DeviceHandle));
  const auto dialIn = [&](size_t interface) { return DialIn(login, controllers[interface], interface); };
  return ReachServer(TRY(OnEitherInterface(controllers, dialIn)));
}

// Nothing tells a dead port from a live one here but reaching the server.
Status UpdateConnection::Connect(const ByFixedAddress& fixed) {
  const auto reach = [&](size_t interface) -> Result<size_t> {
    const efi::RouteEntry defaultRoute{.gatewayAddress = fixed.gateway};
    TRY(ReachServer({interface, fixed.address, fixed.subnetMask, fixed.dnsServer, defaultRoute}));
    return interface;
  };
  return OnEitherInterface(HandlesWith(efi::kIp4ConfigGuid), reach).status();
}

Result<UpdateConnection::Link> UpdateConnection::DialIn(const ByPppoe& login, efi::Handle controller,
                                                        size_t interface) {
  Disconnect();
  pppoeConfig_ = {};
  CopyLogin(login.account, pppoeConfig_.loginName);
  CopyLogin(login.password, pppoeConfig_.loginPassword);
  Link link{.interface = interface, .subnetMask = kPointToPointMask};
  const Status started = net_.pppoe->PPPOEInit(net_.pppoe, controller, &pppoe_, &pppoeConfig_);
  TRY(Explain(started, "no PPPoE on the interface: " + LogArgument(started).text));
  const auto explained = [this](Status status) { return Explain(status, std::string(PppoeFailureOf(*pppoe_))); };
  TRY(explained(net_.pppoe->Discovery(net_.pppoe, pppoe_)));
  TRY(explained(net_.pppoe->Session(net_.pppoe, pppoe_, &link.address, &link.dnsServer)));
  if (link.dnsServer == efi::Ipv4Address{}) link.dnsServer = kFallbackDnsServer;  // A peer need not name one.
  return link;
}

Status UpdateConnection::ReachServer(Link link) {
  Log("network interface {} has address {}", link.interface, Ipv4Text(link.address));
  const efi::CableAddressInfo table{link.address, link.subnetMask, 1, link.route ? &*link.route : nullptr};
  const efi::CableAddressInfo* routes = link.route ? &table : nullptr;
  TRY(LookUpServer(link, routes));

  const efi::Handle controller = TRY(ControllerAt(link.interface, net_.http, net_.http->DeviceHandle));
  efi::HttpInstance* instance = nullptr;
  TRY(net_.http->HTTPInit(net_.http, &instance, link.address, link.subnetMask));
  if (const Status connected = net_.http->HTTPConnect(net_.http, controller, routes, instance); Failed(connected)) {
    net_.http->Disconnect(net_.http, instance);
    return Explain(connected,
                   connected == Status::NoMedia ? LinkLost() : DescribeConnectFailure(connected, Addresses().remoteIp));
  }
  http_ = net_.http->instance = net_.download->instance = instance;
  return Status::Success;
}

Status UpdateConnection::LookUpServer(const Link& link, const efi::CableAddressInfo* routes) {
  const efi::Handle controller = TRY(ControllerAt(link.interface, net_.dns, net_.dns->DNSDeviceHandle));
  const ScopeExit close(CloseDnsInstance);
  Addresses().station = link.address;
  Status found = Status::Timeout;
  for (int lookup = 0; lookup < kMostLookups && found == Status::Timeout; ++lookup) {
    Addresses().dnsServer = lookup == 0 ? link.dnsServer : kFallbackDnsServer;
    efi::DnsInstance* instance = nullptr;
    TRY(net_.dns->DNSInit(net_.dns, &instance, link.subnetMask));
    TRY(net_.dns->DNSConnect(net_.dns, controller, routes, instance));
    found = net_.dns->GetIPbyName(net_.dns, instance, host_.c_str());
    Explain(found, found == Status::NoMedia ? LinkLost() : DescribeLookupFailure(found, host_, Addresses().dnsServer));
    Log("lookup at {}: {}", Ipv4Text(Addresses().dnsServer), Failed(found) ? failure_ : "success");
  }
  return found;
}

Result<std::optional<OfferedImage>> UpdateConnection::FindNewerImage(uint64_t runningVersion) {
  if (!http_) return Status::NotStarted;
  TRY(net_.http->GetIdx(net_.http, http_, host_.c_str(), IndexPath(alternateServer_).c_str()));
  const IndexEntry* newest = IndexOf(*http_).Newest();
  if (!newest || newest->version <= runningVersion) return std::optional<OfferedImage>();
  // The name that the user is asked about is cut as the path is, so that a long one cannot fill the page.
  std::string path = (newest->romPath + '/' + newest->name).substr(0, kLongestImagePath);
  std::replace(path.begin(), path.end(), '\\', '/');
  return OfferedImage{newest->name.substr(0, kLongestImagePath), std::move(path)};
}

Result<DownloadedImage> UpdateConnection::Download(const OfferedImage& image) {
  if (!http_) return Status::NotStarted;
  DownloadedImage file;
  const Status downloaded =
      net_.download->Download_File(net_.download, host_.c_str(), image.path.c_str(),
                                   /*unzip=*/true, /*copyToUsb=*/true, Out(file.data), &file.size);
  const std::string_view cause = Failed(downloaded) ? RequestFailureOf(*http_) : "";
  Log("download of {}: {}", image.name, cause.empty() ? LogArgument(downloaded).text : std::string(cause));
  TRY(downloaded);
  return file;
}

unsigned UpdateConnection::PercentDownloaded() const {
  uint64_t expected = 0, received = 0;
  net_.download->GetProgress(net_.download, &expected, &received);
  return expected == 0 ? 0 : static_cast<unsigned>(received * 100 / expected);
}

}  // namespace netupdate
