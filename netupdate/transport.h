// Blocking UDP and TCP over the platform's network stack, each to one remote port.
#pragma once

#include <string>
#include <vector>

#include "netupdate/service_child.h"
#include "netupdate/waiting.h"
#include "uefi/platform/update_client.h"
#include "uefi/protocols/internet.h"

namespace netupdate {

// Our end of the network. The stack's default address is never used.
struct Station {
  efi::Handle controller = nullptr;
  efi::Ipv4Address address{};
  efi::Ipv4Address subnetMask{};
  std::vector<efi::RouteEntry> routes = {};
};

class UdpSocket {
 public:
  Status Open(const Station& station, const efi::Ipv4Address& remote, uint16_t port);
  Status Send(ByteSpan datagram);
  Result<Bytes> Receive();

 private:
  Completion completion_;
  efi::Udp4::Token token_{};
  ServiceChild<efi::Udp4> udp_;  // Last, so that it lets go of the token first.
};

class TcpSocket {
 public:
  Status Connect(const Station& station, const efi::Ipv4Address& remote, uint16_t port);
  // Does not wait: the answer shows that the data has arrived.
  Status Send(std::string data);
  // Returns how much has come, at least one byte. ConnectionFin when the peer has closed.
  Result<size_t> Receive(MutableByteSpan into);
  Status Close();
  // Resets the connection.
  void Abort() { tcp_.Close(); }

 private:
  Completion completion_;
  Completion sent_;
  std::string sending_;
  efi::Tcp4::TransmitData transmitData_{};
  efi::Tcp4::IoToken transmitToken_{};
  ServiceChild<efi::Tcp4> tcp_;  // Last, so that it lets go of the tokens first.
};

}  // namespace netupdate
