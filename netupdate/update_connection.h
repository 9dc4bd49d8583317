// A connection to the update server: the client's protocols, called in their order on the right network controller.
#pragma once

#include <optional>
#include <variant>

#include "netupdate/protocols.h"
#include "uefi/services.h"

namespace netupdate {

struct ByDhcp {};

// The low bytes of the first 40 characters count.
struct ByPppoe {
  std::u16string_view account;
  std::u16string_view password;
};

struct ByFixedAddress {
  efi::Ipv4Address address;
  efi::Ipv4Address subnetMask;
  efi::Ipv4Address gateway;
  efi::Ipv4Address dnsServer;
};

using ConnectionMethod = std::variant<ByDhcp, ByPppoe, ByFixedAddress>;

struct OfferedImage {
  std::string name;
  std::string path;  // On the server.
};

struct DownloadedImage {
  ByteSpan bytes() const { return {data.get(), size}; }

  PoolPtr<uint8_t> data;
  uint64_t size = 0;
};

class UpdateConnection {
 public:
  UpdateConnection() = default;
  UpdateConnection(const UpdateConnection&) = delete;
  ~UpdateConnection() { Disconnect(); }

  // Ends the connection before. After a failure nothing is left open.
  Status ConnectUpdateNetwork(const ConnectionMethod& method);
  void Disconnect();
  bool IsConnected() const { return http_ != nullptr; }
  // Why the last connection failed, in words for the diagnostics; empty after a success.
  const std::string& failure() const { return failure_; }

  // The newest image in the server's index, if its version is above the given one.
  Result<std::optional<OfferedImage>> FindNewerImage(uint64_t runningVersion);
  // Unzips the image, and leaves a copy on the USB drives.
  Result<DownloadedImage> Download(const OfferedImage& image);
  // While Download runs.
  unsigned PercentDownloaded() const;

 private:
  // Our end of the network, however we came by it.
  struct Link {
    size_t interface;
    efi::Ipv4Address address;
    efi::Ipv4Address subnetMask;
    efi::Ipv4Address dnsServer;
    std::optional<efi::RouteEntry> route = {};
  };

  Status Connect(const ByDhcp&);
  Status Connect(const ByPppoe& login);
  Status Connect(const ByFixedAddress& addresses);
  Result<Link> DialIn(const ByPppoe& login, efi::Handle controller, size_t interface);
  Status ReachServer(Link link);
  Status LookUpServer(const Link& link, const efi::CableAddressInfo* routes);
  // Notes the cause of a failure, which the next step's would otherwise replace.
  Status Explain(Status status, std::string cause);
  std::string LinkLost() const;
  template <typename Attempt>
  auto OnEitherInterface(const std::vector<efi::Handle>& controllers, Attempt attempt) -> decltype(attempt(0));

  NetworkProtocols net_{};
  bool alternateServer_ = false;
  std::string host_;
  std::string failure_;
  efi::PppoeConfigData pppoeConfig_{};
  efi::PPPOEService* pppoe_ = nullptr;
  efi::HttpInstance* http_ = nullptr;
};

}  // namespace netupdate
